/*
 * Shows the credentials in use, or lists those saved in the store without loading any of them.
 * With one word it prints the name, key and secret that the AWS object reports. With a name,
 * NamesToShow picks the store's string entries whose names end in "_AKI": all of them for
 * kAllAuth, else the one matching that name. Each picked entry is printed between dash lines.
 */
#include <iostream>

#include "commands/showauth.hpp"
#include "foundation/unicode.hpp"
#include "s3client/aws_client.hpp"
#include "shell/help_title.hpp"
#include "shell/saved_credentials.hpp"

namespace {

const std::string kDashes(55, '-');

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The stored names to list, in the store's order.
std::vector<std::wstring> NamesToShow(const std::wstring& wanted) {
  std::vector<std::wstring> names;
  CCorvantisAuthRegistry registry;
  for (size_t i = 0; i < registry.GetEntryCount(); ++i) {
    CRegEntry* entry = registry.GetEntry(i);
    if (!entry->IsString()) continue;
    const std::wstring& value_name = entry->Name();
    const bool shown = (wanted == kAllAuth) ? EndsWith(value_name, L"_AKI")
                                            : SameRegistryName(value_name, wanted + L"_AKI");
    // Drops the four-character "_AKI" ending, so "work_AKI" gives "work".
    if (shown) names.push_back(value_name.substr(0, value_name.size() - 4));
  }
  return names;
}

}  // namespace

int Command_showauth(CommandArgs args, AWS& aws, int*) {
  if (args.size() > 2) {
    Help_showauth();
    return kStatusFailure;
  }
  std::string key_id;
  std::string secret;
  std::string in_use;
  aws.GetAuth(key_id, secret, in_use);
  if (args.size() == 1) {
    std::cout << "Current S3 Authorization in-use:\n";
    PrintAuth(in_use, key_id, secret, false);
    return kStatusSuccess;
  }
  // Listing reads each entry without loading it, so that the next start
  // still loads the credentials that were last saved or loaded.
  bool first = true;
  for (const std::wstring& name : NamesToShow(UTF8ToWide(args[1]))) {
    std::string shown_key;
    std::string shown_secret;
    const bool readable = ReadSavedAuth(name, shown_key, shown_secret) == AuthLoad::kLoaded;
    // An entry that cannot be read is printed with an empty name and is never marked as in use.
    const std::string shown_name = readable ? WideToUTF8(name) : std::string();
    // A dash line goes before the first entry and after each one, so a name with no matches prints
    // nothing and still succeeds.
    if (first) std::cout << kDashes << "\n";
    first = false;
    PrintAuth(shown_name, shown_key, shown_secret, readable && shown_name == in_use);
    std::cout << kDashes << "\n";
  }
  return kStatusSuccess;
}

void Help_showauth() {
  PrintHelpTitle("showauth", "  (show previously saved Access Key ID and Secret Access Key)");
  std::cout << "::\n";
  std::cout << "::            showauth [NAME]\n";
}
