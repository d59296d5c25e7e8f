/*
 * Tests PrivateCredentialStore and the credential suite that runs inside it. The fixture gives
 * each test its own TMPDIR and a temporary home holding one saved credential set, and takes a
 * snapshot of every file in that home. Each test then checks that the home's files, the client's
 * credentials and the temporary folder end as they began, whether the suite passes, a stage throws
 * or no temporary folder exists. While the store lives, the config folder points at its private
 * folder; after it is destroyed, the config folder is the home again and the private folder is
 * gone.
 */
#include "selftest/private_credential_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "foundation/unicode.hpp"
#include "platform/user_folders.hpp"
#include "s3client/aws_client.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/credential_suite.hpp"
#include "shell/saved_credentials.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;

// Every file below a folder with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  // Keyed by full path in a sorted map, so two snapshots compare equal regardless of the order the
  // directory walk visits files.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().string()] = bytes.str();
  }
  return files;
}

// A TMPDIR of the test's own, so that what the store leaves behind is seen.
class PrivateStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place and creates the folder, so pattern then holds its path.
    char pattern[] = "/tmp/corvantis-tmpdir-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tmpdir_ = pattern;
    // The old TMPDIR is kept so TearDown can restore it, with had_tmpdir_ telling an unset
    // variable apart from an empty one.
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_tmpdir_ = old;
    had_tmpdir_ = old != nullptr;
    setenv("TMPDIR", tmpdir_.c_str(), 1);
    // The user's store holds saved credentials and a last-used record.
    AWS user("USERKEYID", "user-secret", "");
    std::wstring name = L"work";
    // Saving writes into the temporary home, so the snapshot taken next is not empty and any later
    // change to it is caught.
    ASSERT_TRUE(SaveAuthToRegistry(user, name));
    before_ = FolderFiles(home_.Path());
    ASSERT_FALSE(before_.empty());
  }
  void TearDown() override {
    if (had_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    // Removes the test's TMPDIR, with anything a failing test left in it.
    fs::remove_all(tmpdir_);
  }
  void ExpectClient(const AWS& aws, const std::string& key, const std::string& secret,
                    const std::string& name) {
    std::string got_key, got_secret, got_name;
    aws.GetAuth(got_key, got_secret, got_name);
    EXPECT_EQ(got_key, key);
    EXPECT_EQ(got_secret, secret);
    EXPECT_EQ(got_name, name);
  }
  // No file is left in the private temporary folder.
  void ExpectNoTemporaryFiles() { EXPECT_TRUE(FolderFiles(tmpdir_).empty()); }

  // home_.Path() is the config folder outside a store's lifetime, as the throwing test checks.
  test_support::TempHome home_;
  std::string tmpdir_;
  std::string old_tmpdir_;
  bool had_tmpdir_ = false;
  std::map<std::string, std::string> before_;
};

TEST_F(PrivateStore, SuiteLeavesTheUserStoreAndTheClientAsTheyWere) {
  AWS aws("USERKEYID", "user-secret", "work");
  ResetTestCounters();
  TestAuthRegistry(aws);
  // The suite makes 21 checks, all passing, while the snapshot and client credentials come back
  // unchanged.
  EXPECT_EQ(TestCounters().checks_made, 21);
  EXPECT_EQ(TestCounters().checks_failed, 0);
  EXPECT_EQ(FolderFiles(home_.Path()), before_);
  ExpectClient(aws, "USERKEYID", "user-secret", "work");
  ExpectNoTemporaryFiles();
  // The user's credentials still load, as the next start would load them.
  AWS next("", "", "");
  std::wstring last = kLastUsedAuth;
  ASSERT_TRUE(LoadAuthFromRegistry(next, last));
  ExpectClient(next, "USERKEYID", "user-secret", "work");
}

TEST_F(PrivateStore, EmptyClientCredentialsComeBackEmpty) {
  AWS aws("", "", "");
  ResetTestCounters();
  TestAuthRegistry(aws);
  EXPECT_EQ(TestCounters().checks_failed, 0);
  ExpectClient(aws, "", "", "");
  EXPECT_EQ(FolderFiles(home_.Path()), before_);
}

TEST_F(PrivateStore, EverythingComesBackWhenAStageThrows) {
  AWS aws("USERKEYID", "user-secret", "work");
  std::string private_folder;
  // The store is created inside the block, so the throw unwinds through its destructor after the
  // credentials were changed and saved into its folder.
  EXPECT_THROW(
      {
        PrivateCredentialStore store(aws);
        ASSERT_TRUE(store.IsReady());
        private_folder = store.Folder();
        EXPECT_EQ(platform::ConfigFolderPath(), private_folder);
        aws.SetAuth("K", "s", "test_harness");
        std::wstring name = L"test_harness";
        ASSERT_TRUE(SaveAuthToRegistry(aws, name));
        EXPECT_FALSE(FolderFiles(private_folder).empty());
        throw std::runtime_error("stage failed");
      },
      std::runtime_error);
  EXPECT_EQ(platform::ConfigFolderPath(), home_.Path());
  EXPECT_FALSE(fs::exists(private_folder));
  EXPECT_EQ(FolderFiles(home_.Path()), before_);
  ExpectClient(aws, "USERKEYID", "user-secret", "work");
  ExpectNoTemporaryFiles();
}

TEST_F(PrivateStore, NoTemporaryFolderFailsEveryCheckAndTouchesNothing) {
  // A missing TMPDIR folder means no store can be made, so every one of the 21 checks fails and no
  // file or credential is touched.
  setenv("TMPDIR", "/nonexistent/corvantis-test", 1);
  AWS aws("USERKEYID", "user-secret", "work");
  ResetTestCounters();
  testing::internal::CaptureStdout();
  TestAuthRegistry(aws);
  const std::string out = testing::internal::GetCapturedStdout();
  // Only the first printed line is compared; the failure lines follow it.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1),
            "Cannot make a private credential store: no private temporary folder (see "
            "TMPDIR).\n");
  EXPECT_NE(out.find("RemoveAuthFromRegistry(CString(\"test_harness\")) == true FAILED. Line: "),
            std::string::npos);
  EXPECT_EQ(TestCounters().checks_made, 21);
  EXPECT_EQ(TestCounters().checks_failed, 21);
  EXPECT_EQ(FolderFiles(home_.Path()), before_);
  ExpectClient(aws, "USERKEYID", "user-secret", "work");
}

}  // namespace
