/*
 * Saves an access key ID and secret, optionally under a name, and makes them the client's
 * credentials. The typed pair is set on the client before the save, so it stays in use even when
 * the save fails. On success it is set again with the name as it stands after the save, then
 * printed.
 */
#include <iostream>

#include "commands/saveauth.hpp"
#include "foundation/unicode.hpp"
#include "platform/store_error.hpp"
#include "s3client/aws_client.hpp"
#include "shell/help_title.hpp"
#include "shell/saved_credentials.hpp"
#include "shell/settings_save_failure.hpp"

int Command_saveauth(CommandArgs args, AWS& aws, int*) {
  if (args.size() < 3 || args.size() > 4) {
    Help_saveauth();
    return kStatusFailure;
  }
  // args holds the command word, the key ID, the secret and an optional name, so it has 3 or 4
  // entries.
  const std::string typed_name = (args.size() == 4) ? args[3] : std::string();
  // The typed credentials stay in use whatever the save gives.
  aws.SetAuth(args[1], args[2], typed_name);
  std::wstring name = UTF8ToWide(typed_name);
  if (!SaveAuthToRegistry(aws, name)) {
    if (platform::LastStoreError().Failed()) PrintSettingsSaveFailure();
    std::cout << "Error saving S3 authorization.\n";
    return kStatusFailure;
  }
  aws.SetAuth(args[1], args[2], WideToUTF8(name));
  std::cout << "S3 Authorization Saved.\n";
  PrintAuth(WideToUTF8(name), args[1], args[2], false);
  return kStatusSuccess;
}

void Help_saveauth() {
  PrintHelpTitle("saveauth", "  (save Access Key ID and Secret Access Key)");
  std::cout << "::\n";
  std::cout << "::            saveauth ACCESS_KEY_ID SECRET_ACCESS_KEY [NAME]\n";
}
