/*
 * Runs loadauth. It converts the optional name to a wide string and asks LoadAuthFromRegistry to
 * load those credentials into the client. On success it reads the active credentials back from the
 * client and prints them. On failure it explains why and points to saveauth. When remembered comes
 * back false, a warning about saving the last used authorization follows.
 */
#include <iostream>

#include "commands/loadauth.hpp"
#include "foundation/unicode.hpp"
#include "s3client/aws_client.hpp"
#include "shell/console_colors.hpp"
#include "shell/help_title.hpp"
#include "shell/saved_credentials.hpp"
#include "shell/settings_save_failure.hpp"

int Command_loadauth(CommandArgs args, AWS& aws, int*) {
  // More than one name shows the help. No name gives an empty wide string.
  if (args.size() > 2) {
    Help_loadauth();
    return kStatusFailure;
  }
  std::wstring name = (args.size() == 2) ? UTF8ToWide(args[1]) : std::wstring();
  // outcome starts as not found, so the red message appears only when the load reports
  // kUnreadable.
  AuthLoad outcome = AuthLoad::kNotFound;
  bool remembered = true;
  if (!LoadAuthFromRegistry(aws, name, &outcome, &remembered)) {
    if (outcome == AuthLoad::kUnreadable) {
      std::cout << SetStreamColor(platform::kColorBrightRed)
                << "ERROR: The S3 authorization named '" << WideToUTF8(name)
                << "' cannot be read: it was saved on another machine, by another user or under "
                   "another protection key."
                << SetStreamColor(platform::kColorWhite) << "\n";
    }
    std::cout << "S3 authorization not set. Save/set S3 authorization using command saveauth.\n";
    return kStatusFailure;
  }
  std::cout << SetStreamColor(platform::kColorBrightGreen) << "S3 Authorization Loaded."
            << SetStreamColor(platform::kColorWhite) << "\n";
  std::string key_id;
  std::string secret;
  std::string auth_name;
  // The credentials are read back from the client, not from the load, so what is printed is what
  // the client now uses.
  aws.GetAuth(key_id, secret, auth_name);
  PrintAuth(auth_name, key_id, secret, false);
  if (!remembered) PrintSettingsSaveWarning("The last used S3 authorization");
  return kStatusSuccess;
}

void Help_loadauth() {
  PrintHelpTitle("loadauth", "  (load previously saved Access Key ID and Secret Access Key)");
  std::cout << "::\n";
  std::cout << "::            loadauth [NAME] \n";
}
