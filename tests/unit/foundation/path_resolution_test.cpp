#include "foundation/path_resolution.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "selftest/path_tables.hpp"

namespace {

struct ResolveCase {
  const char* input;
  const char* result;
};

TEST(ResolvePath, ForwardSlashResults) {
  for (const ResolvePathRow& row : ForwardSlashResolveRows()) {
    EXPECT_EQ(resolve_path(row.input, false, false), row.result) << "row at line " << row.line;
  }
  const ResolveCase cases[] = {
      // A ".." after a "." still removes the name before them; roots stay.
      {"a/b/./../c", "a/c"},    {"a/b/.", "a/b/"},    {"c:/..", "c:/"},
      {"//host/..", "//host/"}, {"//host", "//host"}, {"/...", "/..."},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(resolve_path(c.input, false, false), c.result) << c.input;
  }
}

TEST(ResolvePath, BackslashResults) {
  for (const ResolvePathRow& row : BackslashResolveRows()) {
    EXPECT_EQ(resolve_path(row.input, true, false), row.result) << "row at line " << row.line;
  }
}

TEST(ResolvePath, KeepLastPartLeavesTheLastPieceAlone) {
  EXPECT_EQ(resolve_path("/a/./b/../c.*\\.png", false, true), "/a/c.*\\.png");
  EXPECT_EQ(resolve_path("/a/../^x..$", true, true), "/^x..$");
  EXPECT_EQ(resolve_path("a\\..\\b", false, true), "b");
}

TEST(AppendPathAndResolve, JoinsAndResolves) {
  for (const AppendPathRow& row : AppendPathRows()) {
    EXPECT_EQ(append_path_and_resolve(row.base, row.tail, row.backslashes, row.keep_last_part),
              row.result)
        << "row at line " << row.line;
  }
  EXPECT_EQ(append_path_and_resolve("", "a", false, false), "a");
  EXPECT_EQ(append_path_and_resolve("/a/", "", false, false), "/a/");
}

struct S3PathCase {
  const char* location;
  const char* typed;
  bool keep_last_part;
  const char* result;
};

void ExpectS3Paths(const std::vector<S3PathCase>& cases) {
  for (const S3PathCase& c : cases) {
    EXPECT_EQ(ResolveS3Path(c.location, c.typed, c.keep_last_part), c.result)
        << c.location << " + " << c.typed;
  }
}

TEST(ResolveS3Path, OnlySlashSeparates) {
  ExpectS3Paths({
      {"/", "b/a\\b.txt", false, "/b/a\\b.txt"},
      {"/b/", "dir\\sub/", false, "/b/dir\\sub/"},
      {"/b/dir\\sub/", "../", false, "/b/"},
      {"/b/x/", "..\\y", false, "/b/x/..\\y"},
      {"/b/x/", "../y/./z", false, "/b/y/z"},
      {"/b", "c", false, "/b/c"},
      {"/b/", "/c", false, "/b/c"},
      {"/b/", "", false, "/b/"},
      {"/b/x/", "../sub\\..*", true, "/b/sub\\..*"},
      // Every spelling of the top is "/", the list of buckets.
      {"/", "/", false, "/"},
      {"/", "//", false, "/"},
      {"/", "/", true, "/"},
      {"/", "..", false, "/"},
      {"/b/", "..", false, "/"},
      {"/b/", "../", false, "/"},
      {"/", "/b/..", false, "/"},
      {"/", "//b/../", false, "/"},
      {"/", "/b", false, "/b"},
      {"/", "//b/x/../y", false, "/b/y"},
      {"/b/", "/", false, "/b/"},
      {"/", "c:/x", false, "/c:/x"},
  });
}

// After the bucket name an empty piece is part of the key: "a//b.txt" is
// not "a/b.txt". The slashes before the bucket, and those typed in front of
// a path below the top, still make no piece.
TEST(ResolveS3Path, EmptyPiecesAfterTheBucketAreKeyText) {
  ExpectS3Paths({
      {"/", "B/a//b.txt", false, "/B/a//b.txt"},
      {"/", "B//x", false, "/B//x"},
      {"/", "///B//x", false, "/B//x"},
      {"/", "B//", false, "/B//"},
      {"/B/", "logs//*", false, "/B/logs//*"},
      {"/B/", "dir//", false, "/B/dir//"},
      {"/B/", "a///", false, "/B/a///"},
      {"/B/", "//c", false, "/B/c"},
      {"/B/", "a/.//b", false, "/B/a//b"},
      {"/B/", "..//C/", false, "/C/"},
      {"/B/", "logs//^a.+\\.txt$", true, "/B/logs//^a.+\\.txt$"},
      // The current folder "a//" joined, and left with "..".
      {"/B/a//", "x", false, "/B/a//x"},
      {"/B/a//", "", false, "/B/a//"},
      {"/B/a//", "../", false, "/B/a/"},
      {"/B/a//", "x/..", false, "/B/a//"},
      {"/B/a//", "../../", false, "/B/"},
  });
}

}  // namespace
