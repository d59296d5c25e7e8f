/*
 * Removes the S3 credentials saved under a name, or all of them, through RemoveAuthFromRegistry,
 * and prints the outcome.
 */
#include <iostream>

#include "commands/rmauth.hpp"
#include "foundation/unicode.hpp"
#include "platform/store_error.hpp"
#include "s3client/aws_client.hpp"
#include "shell/help_title.hpp"
#include "shell/saved_credentials.hpp"
#include "shell/settings_save_failure.hpp"

int Command_rmauth(CommandArgs args, AWS& aws, int*) {
  if (args.size() > 2) {
    Help_rmauth();
    return kStatusFailure;
  }
  // With no name typed, an empty name is passed on as it is.
  const std::string typed = (args.size() == 2) ? args[1] : std::string();
  std::wstring name = UTF8ToWide(typed);
  int result = kStatusSuccess;
  if (RemoveAuthFromRegistry(name)) {
    if (name == kAllAuth) {
      std::cout << "Removed all S3 authorizations previously saved.\n";
    } else {
      std::cout << "Removed S3 authorization named '" << WideToUTF8(name) << "'.\n";
    }
  } else {
    // A failure of the settings store gets its own explanation before the general failure line.
    if (platform::LastStoreError().Failed()) PrintSettingsSaveFailure();
    std::cout << "Failed removing S3 authorization named " << WideToUTF8(name) << ".\n";
    result = kStatusFailure;
  }
  // Typing <all> also clears the running client's credentials, even when the removal failed.
  if (typed == "<all>") aws.SetAuth("", "", "");
  return result;
}

void Help_rmauth() {
  PrintHelpTitle("rmauth", "    (remove previously saved Access Key ID and Secret Access Key)");
  std::cout << "::\n";
  std::cout << "::            rmauth [NAME]\n";
}
