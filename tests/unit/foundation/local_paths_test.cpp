#include "foundation/local_paths.hpp"

#include <gtest/gtest.h>

#include <boost/filesystem/path.hpp>

namespace {

TEST(ResolveLocalPath, PosixRules) {
  struct Case {
    const char* input;
    const char* result;
  };
  const Case cases[] = {
      {"", ""},
      {"/", "/"},
      {"//", "/"},
      {"/..", "/"},
      {"/a/../..", "/"},
      {"/a/b/../c", "/a/c"},
      {"/a//b///", "/a/b/"},
      {"/a/./b/.", "/a/b/"},
      {"a/..", "."},
      {".", "."},
      {"../x", "../x"},
      {"a/../../x/", "../x/"},
      {"a/b/..", "a/"},
      // A backslash is part of a name; a colon makes no drive.
      {"dir\\name/..", "."},
      {"a\\..\\b", "a\\..\\b"},
      {"c:/../x", "x"},
      {"//server/share/../x", "/server/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveLocalPath(c.input), c.result) << c.input;
}

TEST(AppendLocalPathAndResolve, AbsoluteTailStandsAlone) {
  EXPECT_EQ(AppendLocalPathAndResolve("/home/me", "photos/*.png"), "/home/me/photos/*.png");
  EXPECT_EQ(AppendLocalPathAndResolve("/home/me/", "../you/"), "/home/you/");
  EXPECT_EQ(AppendLocalPathAndResolve("/home/me", "/etc/hosts"), "/etc/hosts");
  EXPECT_EQ(AppendLocalPathAndResolve("", "a/./b"), "a/b");
}

// What the upload engine relies on from the filesystem library's path type on
// this system: POSIX grammar, where '\' and ':' are ordinary characters.
TEST(BoostPathDecomposition, PosixGrammar) {
  struct Case {
    const char* input;
    const char* filename;
    const char* root_name;
    const char* root_path;
    const char* root_directory;
    const char* relative_path;
    const char* parent_path;
    bool absolute;
  };
  const Case cases[] = {
      {"", "", "", "", "", "", "", false},
      {"/", "/", "", "/", "/", "", "", true},
      {"c", "c", "", "", "", "c", "", false},
      {"/a", "a", "", "/", "/", "a", "/", true},
      {"a/", ".", "", "", "", "a/", "a", false},
      {"/name", "name", "", "/", "/", "name", "/", true},
      {"/name/", ".", "", "/", "/", "name/", "/name", true},
      {"c:\\", "c:\\", "", "", "", "c:\\", "", false},
      {"c:", "c:", "", "", "", "c:", "", false},
      {"\\a", "\\a", "", "", "", "\\a", "", false},
      // A leading "//" and a name form a network root name here too.
      {"//server/share/", ".", "//server", "//server/", "/", "share/", "//server/share", true},
      {"//server", "//server", "//server", "//server", "", "", "", false},
  };
  for (const Case& c : cases) {
    const boost::filesystem::path p(c.input);
    EXPECT_EQ(p.filename().string(), c.filename) << c.input;
    EXPECT_EQ(p.root_name().string(), c.root_name) << c.input;
    EXPECT_EQ(p.root_path().string(), c.root_path) << c.input;
    EXPECT_EQ(p.root_directory().string(), c.root_directory) << c.input;
    EXPECT_EQ(p.relative_path().string(), c.relative_path) << c.input;
    EXPECT_EQ(p.parent_path().string(), c.parent_path) << c.input;
    EXPECT_EQ(p.is_absolute(), c.absolute) << c.input;
    EXPECT_EQ(p.generic_string(), c.input);
  }
}

}  // namespace
