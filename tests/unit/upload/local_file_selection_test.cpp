#include "upload/local_file_selection.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "s3client/aws_client.hpp"
#include "s3client/md5_index.hpp"
#include "upload/local_file.hpp"

namespace {

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// A tree with the things a walk must get right: names with blanks, '\' and
// ':', UTF-8, a dot-file, an empty file, a link to a file (followed), a link
// to a folder above (never entered), a FIFO (never opened) and a name that
// is not UTF-8 (excluded, its control characters shown escaped).
struct Tree : ::testing::Test {
  std::string root;
  std::string cwd;
  AWS client{"k", "s", ""};

  void SetUp() override {
    char name[] = "/tmp/corvantis-tree-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr) << std::strerror(errno);
    root = name;
    mkdir((root + "/d").c_str(), 0700);
    mkdir((root + "/d/sub").c_str(), 0700);
    Write(root + "/d/a.txt", "a");
    Write(root + "/d/B.TXT", "bb");
    Write(root + "/d/with blank.txt", "c");
    Write(root + "/d/back\\slash:colon", "d");
    Write(root + "/d/\xC3\xA9t\xC3\xA9.txt", "e");
    Write(root + "/d/.hidden", "f");
    Write(root + "/d/empty", "");
    Write(root + "/d/sub/a.txt", "g");
    Write(root + "/d/sub/deep.log", "h");
    Write(root + "/d/bad\x1b[2J\xFFname", "i");
    symlink((root + "/d/a.txt").c_str(), (root + "/d/sub/link-to-a").c_str());
    symlink((root + "/d").c_str(), (root + "/d/sub/loop").c_str());
    mkfifo((root + "/d/fifo").c_str(), 0600);
    char buffer[4096];
    cwd = getcwd(buffer, sizeof buffer);
    ASSERT_EQ(chdir(root.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  LocalScanResult Scan(const std::string& source, bool subfolders, bool regex = false) {
    LocalScanRequest request;
    request.source = source;
    request.subfolders = subfolders;
    request.regex = regex;
    LocalScanResult result;
    testing::internal::CaptureStdout();
    ScanLocalFiles(client, request, result);
    last_output = testing::internal::GetCapturedStdout();
    return result;
  }

  std::vector<std::string> Relative(const LocalScanResult& result) {
    std::vector<std::string> names;
    for (const std::string& path : result.files) names.push_back(path.substr(root.size() + 3));
    return names;
  }

  std::string last_output;
};

}  // namespace

TEST_F(Tree, FolderWithSubfoldersTakesEveryRegularFileOnce) {
  const LocalScanResult result = Scan("d/", true);
  EXPECT_EQ(result.failure, LocalScanFailure::kNone);
  EXPECT_EQ(result.base_folder, root + "/d/");
  EXPECT_EQ(Relative(result),
            (std::vector<std::string>{".hidden", "B.TXT", "a.txt", "back\\slash:colon", "empty",
                                      "sub/a.txt", "sub/deep.log", "sub/link-to-a",
                                      "with blank.txt", "\xC3\xA9t\xC3\xA9.txt"}));
  EXPECT_NE(
      last_output.find("Excl: bad\\x1b[2J\\xFFname (Error: The file name is not valid UTF-8.)"),
      std::string::npos)
      << last_output;
  EXPECT_EQ(result.excluded_count, 1u);
}

// A name that is not UTF-8 is an error only where the source pattern picks
// it; elsewhere it is left out as quietly as any other name.
TEST_F(Tree, BadNameIsReportedOnlyWhereThePatternSelectsIt) {
  const std::string line = "Excl: bad\\x1b[2J\\xFFname (Error: The file name is not valid UTF-8.)";
  // Regular expressions select in the current folder.
  ASSERT_EQ(chdir((root + "/d").c_str()), 0);
  const struct {
    const char* source;
    bool regex;
    bool reported;
  } cases[] = {
      {"*.txt", false, false}, {"bad*", false, true}, {"*", false, true},
      {"a.*", true, false},    {"bad.*", true, true},
  };
  for (const auto& c : cases) {
    Scan(c.source, false, c.regex);
    EXPECT_EQ(last_output.find(line) != std::string::npos, c.reported) << c.source << last_output;
    EXPECT_EQ(last_output.find("Excl:") != std::string::npos, c.reported) << c.source;
  }
}

TEST_F(Tree, PatternsAndNames) {
  const struct {
    const char* source;
    bool subfolders;
    bool regex;
    std::vector<std::string> files;
  } cases[] = {
      {"d/*.TXT", false, false, {"B.TXT", "a.txt", "with blank.txt", "\xC3\xA9t\xC3\xA9.txt"}},
      {"d/*.txt",
       true,
       false,
       {"B.TXT", "a.txt", "sub/a.txt", "with blank.txt", "\xC3\xA9t\xC3\xA9.txt"}},
      {"d",
       false,
       false,
       {".hidden", "B.TXT", "a.txt", "back\\slash:colon", "empty", "with blank.txt",
        "\xC3\xA9t\xC3\xA9.txt"}},
      {"d/a.txt", false, false, {"a.txt"}},
      // A named file with -s: files of that name in the tree, not the whole tree.
      {"d/a.txt", true, false, {"a.txt", "sub/a.txt"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Relative(Scan(c.source, c.subfolders, c.regex)), c.files) << c.source;
  }
}

TEST_F(Tree, RegularExpressionMustMatchTheWholeName) {
  ASSERT_EQ(chdir((root + "/d").c_str()), 0);
  const LocalScanResult result = Scan("[a-z]\\.txt", false, true);
  ASSERT_EQ(result.files.size(), 1u);
  EXPECT_EQ(result.files[0], root + "/d/a.txt");
  EXPECT_EQ(Scan("a\\.tx", false, true).files.size(), 0u);
  EXPECT_EQ(Scan("([", false, true).failure, LocalScanFailure::kBadRegex);
}

TEST_F(Tree, MissingSourceIsAFileSystemError) {
  const LocalScanResult result = Scan("d/nothing.txt", false);
  EXPECT_EQ(result.failure, LocalScanFailure::kFileSystem);
  EXPECT_EQ(result.error_path, root + "/d/nothing.txt");
  EXPECT_FALSE(result.error_text.empty());
}

// A folder whose path is longer than the system takes cannot be examined:
// the selection stops with its error instead of leaving its files unsent
// without a word.
TEST_F(Tree, EntryPastThePathLimitIsAFileSystemError) {
  ASSERT_EQ(chdir("d/sub"), 0);
  const std::string level(200, 'n');
  for (int depth = 0; depth < 25; ++depth) {
    ASSERT_EQ(mkdir(level.c_str(), 0700), 0);
    ASSERT_EQ(chdir(level.c_str()), 0);
  }
  Write("lost.txt", "x");
  ASSERT_EQ(chdir(root.c_str()), 0);
  const LocalScanResult result = Scan("d/", true);
  EXPECT_EQ(result.failure, LocalScanFailure::kFileSystem);
  EXPECT_EQ(result.error_text, "File name too long");
}

// Once the current folder is removed, a relative source names nothing: it
// must not be taken from "/" instead. An absolute one still works.
TEST_F(Tree, RelativeSourceWithoutACurrentFolderIsAFileSystemError) {
  ASSERT_EQ(mkdir("gone", 0700), 0);
  ASSERT_EQ(chdir("gone"), 0);
  ASSERT_EQ(rmdir((root + "/gone").c_str()), 0);
  for (const std::string source : {"./", "*", "a.txt"}) {
    const LocalScanResult result = Scan(source, true);
    EXPECT_EQ(result.failure, LocalScanFailure::kFileSystem) << source;
    EXPECT_TRUE(result.files.empty()) << source;
    EXPECT_EQ(result.error_path, ".") << source;
  }
  EXPECT_EQ(Scan(root + "/d/a.txt", false).files.size(), 1u);
}

TEST_F(Tree, LocalConditionSelectsWithoutAListing) {
  LocalScanRequest request;
  request.source = "d/";
  request.subfolders = true;
  request.condition = "size > 1";
  LocalScanResult result;
  testing::internal::CaptureStdout();
  ScanLocalFiles(client, request, result);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Relative(result), (std::vector<std::string>{"B.TXT"}));
  EXPECT_EQ(result.listed_objects, 0u);
}

TEST(LocalFileOrder, PiecesCompareBetweenSeparators) {
  EXPECT_TRUE(LocalPathLess("/a/b", "/a-c"));
  EXPECT_FALSE(LocalPathLess("/a-c", "/a/b"));
  EXPECT_TRUE(LocalPathLess("/a", "/a/b"));
  EXPECT_FALSE(LocalPathLess("/a/b", "/a/b"));
  EXPECT_TRUE(LocalPathLess("/a/B", "/a/a"));
}

TEST_F(Tree, IndexNamesTheBucketAlsoWithoutAListing) {
  // The files the command uploads go into the index; their copies come from
  // this bucket.
  MD5_INDEX index;
  LocalScanRequest request;
  request.source = "d/a.txt";
  request.bucket = "target";
  request.md5_index = &index;
  LocalScanResult result;
  ScanLocalFiles(client, request, result);
  EXPECT_EQ(result.files.size(), 1u);
  EXPECT_EQ(index.bucket, "target");
}

TEST_F(Tree, ExpressionTooComplexForANameExcludesThatFile) {
  // The matcher gives up on this name; the walk must go on (an escaping
  // error would end the whole program) and report the file.
  const std::string name(40, 'a');
  Write(root + "/d/" + name, "x");
  Write(root + "/d/ab", "y");
  ASSERT_EQ(chdir((root + "/d").c_str()), 0);
  const LocalScanResult result = Scan("(a+)+b", false, true);
  EXPECT_EQ(result.failure, LocalScanFailure::kNone);
  ASSERT_EQ(result.files.size(), 1u);
  EXPECT_EQ(result.files[0], root + "/d/ab");
  EXPECT_NE(last_output.find("Excl: " + name + " (Error: "), std::string::npos) << last_output;
}
