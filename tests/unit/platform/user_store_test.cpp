/*
 * Tests the settings store. FormatStoreFile and ParseStoreFile turn a list of typed, named values
 * into tab-separated text lines and back, and StoreFileNameForKey maps a key path to a file name.
 * UserStore keeps one key's values in such a file in the folder the test's TempHome provides;
 * names are matched without regard to case, order is kept, and a later Set replaces an earlier
 * value in place. Changes start from Snapshot, which parses the file again only after it was
 * replaced, so values written meanwhile by other processes survive. Failures are reported through
 * LastStoreError and through messages on stderr.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/store_error.hpp"
#include "platform/store_file_format.hpp"
#include "platform/user_store.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

using platform::StoreType;
using platform::StoreValue;
using platform::UserStore;

// Builds a multi-string value by setting its name, type and strings; Binary and Qword below do the
// same for their own types.
StoreValue Multi(const std::string& name, std::vector<std::string> items) {
  StoreValue value;
  value.name = name;
  value.type = StoreType::kMultiString;
  value.strings = std::move(items);
  return value;
}

StoreValue Binary(const std::string& name, std::vector<unsigned char> bytes) {
  StoreValue value;
  value.name = name;
  value.type = StoreType::kBinary;
  value.bytes = std::move(bytes);
  return value;
}

StoreValue Qword(const std::string& name, uint64_t number) {
  StoreValue value;
  value.name = name;
  value.type = StoreType::kQword;
  value.number = number;
  return value;
}

// Reads the whole file as bytes, so a kept copy can be compared byte for byte with what was
// written.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StoreFileFormat, EveryTypeAndAwkwardTextRoundTrips) {
  // 4294967295 and 18446744073709551615 are the largest 32- and 64-bit values, so a round trip
  // that lost a high bit would show.
  const std::vector<StoreValue> values = {
      StoreValue::String("plain", "hello world"),
      StoreValue::String("tabs\tand\nlines", "a\tb\nc\r\\d\x01\x7f"),
      StoreValue::String("nul", std::string("a\0b", 3)),
      StoreValue::String("empty", ""),
      StoreValue::String("unicode \xC3\xA9", "\xE2\x82\xAC 100 # not a comment"),
      StoreValue::String("long", std::string(100000, 'x')),
      StoreValue::Dword("dword", 4294967295u),
      Qword("qword", 18446744073709551615ull),
      Binary("binary", {0x00, 0x01, 0xd0, 0xff}),
      Binary("nobytes", {}),
      Multi("multi", {"a", "", "b\tc"}),
      Multi("nolist", {}),
      Multi("oneempty", {""}),
  };
  std::vector<StoreValue> parsed;
  std::string error;
  // Equality needs every name, type and payload back unchanged: tabs, newlines, backslashes,
  // control bytes and a NUL in text, an empty list, and a list of one empty string, which must not
  // collapse into each other.
  ASSERT_TRUE(platform::ParseStoreFile(platform::FormatStoreFile(values), parsed, error)) << error;
  EXPECT_EQ(parsed, values);
}

TEST(StoreFileFormat, DamagedContentIsRefusedWithTheLine) {
  struct Case {
    const char* content;
    const char* error_part;
  };
  const Case cases[] = {
      {"sz\tname\tvalue", "truncated"},
      {"# c\nsz\tname\n", "line 2"},
      {"bogus\tname\tvalue\n", "unknown value type"},
      {"dword\tn\t4294967296\n", "bad value"},
      {"dword\tn\t-1\n", "bad value"},
      {"binary\tn\t0g\n", "bad value"},
      {"binary\tn\t012\n", "bad value"},
      {"sz\tn\tbad\\q\n", "bad value"},
      {"sz\tn\tend\\\n", "bad value"},
      {"sz\t\tvalue\n", "bad value name"},
      {"sz\tName\ta\nsz\tNAME\tb\n", "appears twice"},
      {"sz\tn\ta\tb\n", "bad value"},
  };
  for (const Case& c : cases) {
    std::vector<StoreValue> parsed;
    std::string error;
    EXPECT_FALSE(platform::ParseStoreFile(c.content, parsed, error)) << c.content;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.content << " -> " << error;
    // A refused file leaves parsed empty, so no partial list reaches the caller.
    EXPECT_TRUE(parsed.empty());
  }
}

// Names are checked for repeats in linear time: a store of a hundred
// thousand values with its one repeat at the end.
TEST(StoreFileFormat, ManyValuesAndALateRepeat) {
  std::string content = "# c\n";
  for (int i = 0; i < 100000; ++i) content += "sz\tvalue" + std::to_string(i) + "\tx\n";
  std::vector<StoreValue> parsed;
  std::string error;
  ASSERT_TRUE(platform::ParseStoreFile(content, parsed, error)) << error;
  EXPECT_EQ(parsed.size(), 100000u);
  content += "dword\tVALUE99999\t1\n";
  EXPECT_FALSE(platform::ParseStoreFile(content, parsed, error));
  EXPECT_EQ(error, "line 100002: value \"VALUE99999\" appears twice");
}

// The key path is matched without regard to case. What follows Software\Corvantis becomes the
// lower-cased file name, and a backslash or a slash becomes the dot that joins parts. A literal
// dot is written as %2E and a blank as %20, so no file name holds a slash or a dot-dot part.
TEST(StoreFileName, KeyPathsMapToFileNames) {
  EXPECT_EQ(platform::StoreFileNameForKey("Software\\Corvantis\\setopt"), "setopt");
  EXPECT_EQ(platform::StoreFileNameForKey("SOFTWARE\\corvantis\\Auth"), "auth");
  EXPECT_EQ(platform::StoreFileNameForKey("Software\\Corvantis\\mem\\sub"), "mem.sub");
  EXPECT_EQ(platform::StoreFileNameForKey("Software\\Corvantis"), "corvantis");
  EXPECT_EQ(platform::StoreFileNameForKey("Software\\Corvantis\\../x y"), "%2E%2E.x%20y");
}

// Each test gets its own TempHome, so every store starts empty and no file of one test reaches the
// next.
class UserStoreTest : public ::testing::Test {
 protected:
  test_support::TempHome home_;
};

TEST_F(UserStoreTest, ValuesSurviveAndKeepOrderAndCase) {
  {
    const UserStore store("Software\\Corvantis\\setopt");
    EXPECT_FALSE(store.Exists());
    ASSERT_TRUE(store.Set(StoreValue::String("Retry", "3")));
    ASSERT_TRUE(store.Set(StoreValue::Dword("timer", 1)));
    ASSERT_TRUE(store.Set(StoreValue::String("endpoint", "e")));
    ASSERT_TRUE(store.Set(StoreValue::Dword("RETRY", 7)));  // replaces in place
  }
  // The path in other case maps to the same file name, so the values written above are found.
  const UserStore again("software\\corvantis\\SETOPT");  // a new object, as after a restart
  std::vector<StoreValue> values;
  ASSERT_TRUE(again.Load(values));
  ASSERT_EQ(values.size(), 3u);
  // The first value keeps the name Retry from its first Set and keeps its place, but takes the
  // type and number of the later RETRY.
  EXPECT_EQ(values[0], StoreValue::Dword("Retry", 7));
  EXPECT_EQ(values[1].name, "timer");
  EXPECT_EQ(values[2].name, "endpoint");
  EXPECT_TRUE(again.Remove("ENDPOINT"));
  // The second removal finds nothing and returns false, so Remove reports whether a value was
  // there.
  EXPECT_FALSE(again.Remove("endpoint"));
  ASSERT_TRUE(again.Load(values));
  EXPECT_EQ(values.size(), 2u);
  EXPECT_TRUE(again.RemoveKey());
  EXPECT_FALSE(again.Exists());
  // Once RemoveKey has deleted the file, Load returns false.
  EXPECT_FALSE(again.Load(values));
}

TEST_F(UserStoreTest, NewFolderIsPrivateAndAnExistingOneKeepsItsMode) {
  const std::string made = home_.Path() + "/new/settings";
  ::setenv("CORVANTIS_HOME", made.c_str(), 1);
  // The home variable now names a folder that does not exist; Set creates it with mode 0700.
  ASSERT_TRUE(UserStore("Software\\Corvantis\\auth").Set(StoreValue::String("a", "b")));
  struct stat info {};
  ASSERT_EQ(::stat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  ::setenv("CORVANTIS_HOME", home_.Path().c_str(), 1);
  ::chmod(home_.Path().c_str(), 0755);
  const UserStore store("Software\\Corvantis\\auth");
  // The existing folder is open to others with mode 755. It keeps that mode, and the two Sets
  // together print the warning once.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(store.Set(StoreValue::String("a", "b")));
  ASSERT_TRUE(store.Set(StoreValue::String("c", "d")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: Other users can access the settings folder " + home_.Path() +
                " (mode 755). \"chmod 700\" makes it private.\n");
  ASSERT_EQ(::stat(home_.Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // The store file and its .lock file are both made 0600, whatever the folder's mode.
  ASSERT_EQ(::stat(store.FilePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((store.FilePath() + ".lock").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserStoreTest, DamagedFileIsKeptAsideAndReadAsEmpty) {
  const UserStore store("Software\\Corvantis\\setopt");
  const std::string damaged = "sz\tretry\t5\ngarbage line\n";
  std::ofstream(store.FilePath()) << damaged;
  testing::internal::CaptureStderr();
  std::vector<StoreValue> values;
  EXPECT_FALSE(store.Load(values));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("is damaged (line 2"), std::string::npos) << said;
  EXPECT_TRUE(values.empty());
  // The next Set keeps the damaged file aside as exactly one setopt.corrupt- copy with its bytes
  // unchanged, rather than writing over it.
  ASSERT_TRUE(store.Set(StoreValue::String("retry", "1")));
  int copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(home_.Path())) {
    // rfind at position 0 tests for a prefix.
    if (entry.path().filename().string().rfind("setopt.corrupt-", 0) == 0) {
      ++copies;
      EXPECT_EQ(ReadFile(entry.path().string()), damaged);
    }
  }
  EXPECT_EQ(copies, 1);
}

// Inode and modification time together show whether a file was replaced or rewritten.
struct FileState {
  ino_t inode;
  struct timespec modified;
};

FileState StateOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return {info.st_ino, info.st_mtim};
}

// Both fields must match, the time to the nanosecond.
bool Same(const FileState& a, const FileState& b) {
  return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec;
}

TEST_F(UserStoreTest, ChangesThatChangeNothingWriteNothing) {
  const UserStore store("Software\\Corvantis\\setopt");
  ASSERT_TRUE(store.Set(StoreValue::String("Retry", "3")));
  const FileState before = StateOf(store.FilePath());
  platform::StoreChange same;
  same.set = {StoreValue::String("RETRY", "3")};
  same.set_if_missing = {StoreValue::String("retry", "9")};
  same.remove = {"absent"};
  // Each call here leaves the values as they are: Create on an existing key, a Set equal but for
  // the name's case, an Update whose set, set_if_missing and remove change nothing, and Remove of
  // an absent name. None of them touches the file, and LastStoreError stays clear, so Remove's
  // false means absence, not failure.
  EXPECT_TRUE(store.Create());
  EXPECT_TRUE(store.Set(StoreValue::String("retry", "3")));
  EXPECT_TRUE(store.Update(same));
  EXPECT_FALSE(store.Remove("absent"));
  EXPECT_FALSE(platform::LastStoreError().Failed());
  EXPECT_TRUE(Same(StateOf(store.FilePath()), before));
  std::vector<StoreValue> values;
  ASSERT_TRUE(store.Load(values));
  ASSERT_EQ(values.size(), 1u);
  // The stored name keeps its first case, Retry, though later calls used retry and RETRY.
  EXPECT_EQ(values[0], StoreValue::String("Retry", "3"));
}

// A file is parsed once and again only when it was replaced; a change made
// meanwhile by another program is kept by the next change of this one.
TEST_F(UserStoreTest, ReadOnceAndKeepWhatOthersStored) {
  const UserStore store("Software\\Corvantis\\setopt");
  ASSERT_TRUE(store.Set(StoreValue::String("mine", "1")));
  const auto first = store.Snapshot();
  ASSERT_NE(first, nullptr);
  // A second Snapshot with no change returns the same pointer, so the file was not parsed again.
  EXPECT_EQ(store.Snapshot(), first);
  // Another program replaces the file, as every writer does.
  const std::string other = store.FilePath() + ".other";
  std::ofstream(other) << platform::FormatStoreFile(
      {StoreValue::String("mine", "1"), StoreValue::String("theirs", "2")});
  ASSERT_EQ(::rename(other.c_str(), store.FilePath().c_str()), 0);
  // After the rename puts another file in place, Snapshot returns a new object holding the other
  // program's value.
  const auto second = store.Snapshot();
  ASSERT_NE(second, first);
  ASSERT_NE(second->values.Find("THEIRS"), nullptr);
  // This Set starts from the fresh snapshot, so theirs survives beside the new mine.
  ASSERT_TRUE(store.Set(StoreValue::String("mine", "3")));
  std::vector<StoreValue> values;
  ASSERT_TRUE(store.Load(values));
  EXPECT_EQ(values, (std::vector<StoreValue>{StoreValue::String("mine", "3"),
                                             StoreValue::String("theirs", "2")}));
}

// What is not a store file is reported once and never written over.
TEST_F(UserStoreTest, FoldersAndHugeFilesAreNotStores) {
  const UserStore options("Software\\Corvantis\\setopt");
  const UserStore credentials("Software\\Corvantis\\auth");
  // The options path is made a folder, and the credentials file is made (16 << 20) + 1 = 16777217
  // bytes, one byte over 16 MiB.
  ASSERT_EQ(::mkdir(options.FilePath().c_str(), 0700), 0);
  std::ofstream(credentials.FilePath()).close();
  ASSERT_EQ(::truncate(credentials.FilePath().c_str(), (16 << 20) + 1), 0);
  const FileState huge = StateOf(credentials.FilePath());
  testing::internal::CaptureStderr();
  // Each store is loaded twice, yet the captured stderr holds one line per store.
  for (int i = 0; i < 2; ++i) {
    std::vector<StoreValue> values;
    EXPECT_FALSE(options.Load(values));
    EXPECT_FALSE(credentials.Load(values));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: The settings file " + options.FilePath() +
                " cannot be read (not a regular file). Default values are used.\n"
                "ERROR: The settings file " +
                credentials.FilePath() +
                " cannot be read (larger than 16 MiB). Default values are used.\n");
  // Set fails with the reason in LastStoreError and prints nothing more, and the huge file keeps
  // its inode and time, so it was not written over.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(options.Set(StoreValue::String("retry", "1")));
  EXPECT_EQ(platform::LastStoreError().reason, "not a regular file");
  EXPECT_FALSE(credentials.Set(StoreValue::String("a", "1")));
  EXPECT_EQ(platform::LastStoreError().path, credentials.FilePath());
  EXPECT_EQ(platform::LastStoreError().reason, "larger than 16 MiB");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(Same(StateOf(credentials.FilePath()), huge));
}

// Two processes writing at once: every value of both arrives.
TEST_F(UserStoreTest, ConcurrentWritersLoseNothing) {
  // 4 writers of 40 distinct names each give 160 values in one store; a lost update would leave
  // fewer.
  constexpr int kWriters = 4;
  constexpr int kValuesEach = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const UserStore store("Software\\Corvantis\\mem");
      bool ok = true;
      for (int i = 0; i < kValuesEach; ++i) {
        const std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        // The call comes before && so that every Set runs even after one has failed.
        ok = store.Set(StoreValue::String(name, name)) && ok;
      }
      // _exit ends the child without running atexit handlers or flushing stdio buffers copied from
      // the parent.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<StoreValue> values;
  ASSERT_TRUE(UserStore("Software\\Corvantis\\mem").Load(values));
  EXPECT_EQ(values.size(), static_cast<size_t>(kWriters * kValuesEach));
}

// A writer killed at any moment leaves the old or the new file, never a part.
TEST_F(UserStoreTest, KilledWriterNeverLeavesAHalfWrittenFile) {
  const UserStore store("Software\\Corvantis\\auth");
  // A value of 1 << 20 = 1048576 bytes makes each write long enough to be cut off part way.
  ASSERT_TRUE(store.Set(StoreValue::String("big", std::string(1 << 20, 'a'))));
  for (int round = 0; round < 5; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child rewrites the value forever, cycling through the letters a to z, and ends only
      // when it is killed.
      for (int i = 0;; ++i) {
        store.Set(StoreValue::String("big", std::string(1 << 20, static_cast<char>('a' + i % 26))));
      }
    }
    // Let the writer get going, then kill it wherever it is.
    for (int i = 0; i < 3 + round; ++i) {
      std::vector<StoreValue> values;
      // The parent loads 3 + round times, 3 to 7 across the five rounds, so each kill lands at a
      // different point.
      ASSERT_TRUE(store.Load(values));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::vector<StoreValue> values;
    testing::internal::CaptureStderr();
    // After the kill, Load succeeds without a message and finds one value of full length: the
    // whole old file or the whole new one.
    ASSERT_TRUE(store.Load(values));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].text.size(), static_cast<size_t>(1 << 20));
  }
  ASSERT_TRUE(store.Set(StoreValue::String("after", "x")));  // stale temporaries are cleared
  for (const auto& entry : std::filesystem::directory_iterator(home_.Path())) {
    // No ".tmp-" file is left, so the temporaries of the killed writers were removed by the last
    // Set.
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
  }
}

}  // namespace
