/*
 * Runs the table of credential stages against the client. Each stage sets a key ID and secret
 * under a name, saves them, loads one or two names back and compares what the client then holds.
 * The harness name is removed after the last stage. Everything runs while the
 * PrivateCredentialStore built first is alive. When that store is not ready, every save, load and
 * removal is skipped but still checked, so the count of checks stays the same and each fails.
 */
#include "selftest/credential_suite.hpp"

#include <string>

#include "foundation/unicode.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/credential_tables.hpp"
#include "selftest/private_credential_store.hpp"
#include "selftest/source_literal.hpp"
#include "shell/saved_credentials.hpp"

namespace {

std::string NameArgument(const char* name) {
  return "CString(" + SourceLiteral(name) + ")";
}

bool Save(AWS& aws, const char* name) {
  // The saved-credential functions take wide names, so the UTF-8 table name is converted first.
  std::wstring wide = UTF8ToWide(name);
  return SaveAuthToRegistry(aws, wide);
}

bool Load(AWS& aws, const char* name) {
  std::wstring wide = UTF8ToWide(name);
  return LoadAuthFromRegistry(aws, wide);
}

// Loads the name and compares what the client then holds with the stage's values.
void CheckLoad(AWS& aws, const CredentialStage& stage, const CredentialLoad& load, bool ready) {
  // Without a ready store the load is skipped, but GetAuth and both checks still run, and ready in
  // them makes each fail.
  const bool loaded = ready && Load(aws, load.name);
  TestCheck(loaded, "LoadAuthFromRegistry(aws, " + NameArgument(load.name) + ") == true",
            stage.line);
  std::string key_end;
  std::string secret_end;
  std::string name_end;
  aws.GetAuth(key_end, secret_end, name_end);
  const bool same_key = key_end == stage.values->key_id;
  const bool same_secret = secret_end == stage.values->secret;
  if (load.same_as_set) {
    TestCheck(ready && same_key && same_secret, "keyend == keystart && secretend == secretstart",
              stage.line);
  } else {
    // Both key and secret must differ, not just one, for a load that should not bring back the
    // stage's values.
    TestCheck(ready && !same_key && !same_secret, "keyend != keystart && secretend != secretstart",
              stage.line);
  }
}

void RunStage(AWS& aws, const CredentialStage& stage, bool ready) {
  if (ready) aws.SetAuth(stage.values->key_id, stage.values->secret, stage.name);
  const bool saved = ready && Save(aws, stage.name);
  TestCheck(saved, "SaveAuthToRegistry(aws, " + NameArgument(stage.name) + ") == true", stage.line);
  CheckLoad(aws, stage, stage.first_load, ready);
  // A null second name means the stage has one load only.
  if (stage.second_load.name != nullptr) CheckLoad(aws, stage, stage.second_load, ready);
}

}  // namespace

void TestAuthRegistry(AWS& aws) {
  const PrivateCredentialStore store(aws);
  const bool ready = store.IsReady();
  if (!ready) {
    platform::ConsolePrintf("Cannot make a private credential store: %S.\n",
                            store.Problem().c_str());
  }
  for (const CredentialStage& stage : CredentialStages()) RunStage(aws, stage, ready);
  // Stays false without a ready store, so the removal check fails rather than being left out.
  bool removed = false;
  if (ready) {
    std::wstring name = UTF8ToWide(kTestHarnessName);
    removed = RemoveAuthFromRegistry(name);
  }
  TestCheck(removed, "RemoveAuthFromRegistry(" + NameArgument(kTestHarnessName) + ") == true",
            CredentialRemovalLine());
}
