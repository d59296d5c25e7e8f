#include "foundation/path_resolution.hpp"

#include <gtest/gtest.h>

namespace {

struct ResolveCase {
  const char* input;
  const char* result;
};

TEST(ResolvePath, ForwardSlashResults) {
  const ResolveCase cases[] = {
      {"/", "/"},
      {"", ""},
      {"\\", "/"},
      {"..", ""},
      {"/..", "/"},
      {"/../", "/"},
      {"../", ""},
      {"/specchars../", "/specchars../"},
      {"/specchars/../", "/"},
      {"/specchars/../////", "/"},
      {"/specchars/////", "/specchars/"},
      {"specchars/////", "specchars/"},
      {"specchars", "specchars"},
      {"///////specchars", "/specchars"},
      {"///////specchars//////////..///////.//////", "/"},
      {"/specchars/../tarvel", "/tarvel"},
      {"/specchars/../tarvel/..", "/"},
      {"specchars/../tarvel/..", ""},
      {"specchars/../tarvel/../", ""},
      {"specchars/../tarvel/../.", ""},
      {"specchars/../tarvel/.././", ""},
      {"./specchars/../tarvel/.././", ""},
      {"/./specchars/../tarvel/.././", "/"},
      {"/.\\specchars\\../tarvel/..\\./", "/"},
      {"\\\\", "//"},
      {"////", "/"},
      {"\\//", "/"},
      {"./specchars/*.png", "specchars/*.png"},
      {"./specchars/*.png/", "specchars/*.png/"},
      {"../specchars/*.png", "specchars/*.png"},
      {"/../specchars/*.png", "/specchars/*.png"},
      {"specchars/../*.png", "*.png"},
      {"../*.png", "*.png"},
      {"*.png", "*.png"},
      {"*.png/", "*.png/"},
      {"/specchars/../*.png", "/*.png"},
      {"/specchars/*.png", "/specchars/*.png"},
      {"\\specchars/*.png", "/specchars/*.png"},
      {"/specchars\\*.png", "/specchars/*.png"},
      // A ".." after a "." still removes the name before them; roots stay.
      {"a/b/./../c", "a/c"},
      {"a/b/.", "a/b/"},
      {"c:/..", "c:/"},
      {"//host/..", "//host/"},
      {"//host", "//host"},
      {"/...", "/..."},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(resolve_path(c.input, false, false), c.result) << c.input;
  }
}

TEST(ResolvePath, BackslashResults) {
  const ResolveCase cases[] = {
      {"\\", "\\"},
      {"", ""},
      {"/", "\\"},
      {"..", ""},
      {"\\..", "\\"},
      {"/../", "\\"},
      {"..\\", ""},
      {"\\specchars..\\", "\\specchars..\\"},
      {"\\specchars\\..\\", "\\"},
      {"\\specchars\\..\\\\\\\\\\", "\\"},
      {"\\specchars\\\\\\\\\\", "\\specchars\\"},
      {"specchars\\\\\\\\\\", "specchars\\"},
      {"specchars", "specchars"},
      {"\\\\\\\\\\\\\\specchars", "\\specchars"},
      {"\\\\\\\\\\\\\\specchars\\\\\\\\\\\\\\\\\\\\..\\\\\\\\\\\\\\.\\\\\\\\\\\\", "\\"},
      {"\\specchars\\..\\tarvel", "\\tarvel"},
      {"\\specchars\\..\\tarvel\\..", "\\"},
      {"specchars\\..\\tarvel\\..", ""},
      {"specchars\\..\\tarvel\\..\\", ""},
      {"specchars\\..\\tarvel\\..\\.", ""},
      {"specchars\\..\\tarvel\\..\\.\\", ""},
      {".\\specchars\\..\\tarvel\\..\\.\\", ""},
      {"\\.\\specchars\\..\\tarvel\\..\\.\\", "\\"},
      {"\\\\", "\\\\"},
      {"\\\\\\\\", "\\"},
      {"\\\\\\", "\\"},
      {".\\specchars\\*.png", "specchars\\*.png"},
      {".\\specchars\\*.png\\", "specchars\\*.png\\"},
      {"..\\specchars\\*.png", "specchars\\*.png"},
      {"\\..\\specchars\\*.png", "\\specchars\\*.png"},
      {"specchars\\..\\*.png", "*.png"},
      {"..\\*.png", "*.png"},
      {"*.png", "*.png"},
      {"*.png\\", "*.png\\"},
      {"\\specchars\\..\\*.png", "\\*.png"},
      {"\\specchars\\*.png", "\\specchars\\*.png"},
      {"\\specchars/*.png", "\\specchars\\*.png"},
      {"/specchars\\*.png", "\\specchars\\*.png"},
      {"..\\..\\..\\..\\..\\..\\..\\*.png", "*.png"},
      {"\\..\\..\\..\\..\\..\\..\\..\\*.png", "\\*.png"},
      {"c:\\..\\..\\..\\..\\..\\..\\..\\*.png", "c:\\*.png"},
      {"\\\\UNC\\share\\*.png", "\\\\UNC\\share\\*.png"},
      {"\\\\UNC\\share\\..\\tarvel\\*.png", "\\\\UNC\\tarvel\\*.png"},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(resolve_path(c.input, true, false), c.result) << c.input;
  }
}

TEST(ResolvePath, KeepLastPartLeavesTheLastPieceAlone) {
  EXPECT_EQ(resolve_path("/a/./b/../c.*\\.png", false, true), "/a/c.*\\.png");
  EXPECT_EQ(resolve_path("/a/../^x..$", true, true), "/^x..$");
  EXPECT_EQ(resolve_path("a\\..\\b", false, true), "b");
}

TEST(AppendPathAndResolve, JoinsAndResolves) {
  struct Case {
    const char* base;
    const char* tail;
    bool backslashes;
    bool keep_last_part;
    const char* result;
  };
  const Case cases[] = {
      {"specchars", "tarvel", false, false, "specchars/tarvel"},
      {"specchars/", "tarvel", false, false, "specchars/tarvel"},
      {"specchars", "/tarvel", false, false, "specchars/tarvel"},
      {"specchars", "\\tarvel", false, false, "specchars/tarvel"},
      {"specchars\\", "\\tarvel", false, false, "specchars/tarvel"},
      {"specchars\\", "../tarvel", false, false, "tarvel"},
      {"specchars/", "../tarvel", false, false, "tarvel"},
      {"/specchars", "../tarvel", false, false, "/tarvel"},
      {"/specchars/", "../tarvel", false, false, "/tarvel"},
      {"/specchars/", "../../../../../tarvel", false, false, "/tarvel"},
      {"/specchars/", "./././././tarvel", false, false, "/specchars/tarvel"},
      {"/specchars/", "/../tarvel", false, false, "/tarvel"},
      {"/specchars/", "/../tarvel/", false, false, "/tarvel/"},
      {"/specchars/", "/../tarvel/../ordune/", false, false, "/ordune/"},
      {"specchars", "tarvel", true, false, "specchars\\tarvel"},
      {"specchars\\", "tarvel", true, false, "specchars\\tarvel"},
      {"specchars", "\\tarvel", true, false, "specchars\\tarvel"},
      {"specchars\\", "\\tarvel", true, false, "specchars\\tarvel"},
      {"specchars\\", "..\\tarvel", true, false, "tarvel"},
      {"specchars/", "..\\tarvel", true, false, "tarvel"},
      {"\\specchars", "../tarvel", true, false, "\\tarvel"},
      {"\\specchars\\", "..\\tarvel", true, false, "\\tarvel"},
      {"\\specchars\\", "..\\..\\..\\..\\..\\tarvel", true, false, "\\tarvel"},
      {"\\specchars\\", ".\\.\\.\\.\\.\\tarvel", true, false, "\\specchars\\tarvel"},
      {"\\specchars\\", "\\..\\tarvel", true, false, "\\tarvel"},
      {"\\specchars\\", "\\..\\tarvel/", true, false, "\\tarvel\\"},
      {"/specchars/", "\\..\\tarvel\\..\\ordune\\", true, false, "\\ordune\\"},
      {"c:\\specchars\\", "*.png", true, false, "c:\\specchars\\*.png"},
      {"c:\\specchars", "*.png", true, false, "c:\\specchars\\*.png"},
      {"c:\\", "*.png", true, false, "c:\\*.png"},
      {"c:", "*.png", true, false, "c:\\*.png"},
      {"c:\\specchars\\test\\", "../*.png", true, false, "c:\\specchars\\*.png"},
      {"c:\\specchars\\test\\", "/*.png", true, false, "c:\\specchars\\test\\*.png"},
      {"/", "..", false, false, "/"},
      {"c:\\specchars\\test\\", "..\\..\\..\\..\\..\\*.png", true, false, "c:\\*.png"},
      {"c:\\specchars\\test\\", "..\\..\\..\\..\\..\\tarvel/*.png", true, false,
       "c:\\tarvel\\*.png"},
      {"c:specchars\\test\\", "..\\..\\..\\..\\..\\tarvel/*.png", true, false, "c:tarvel\\*.png"},
      {"c:specchars\\test\\", "..\\*.png", true, false, "c:specchars\\*.png"},
      {"\\\\UNC\\share", "..\\*.png", true, false, "\\\\UNC\\*.png"},
      {"\\\\UNC\\share", "..\\..\\*.png", true, false, "\\\\UNC\\*.png"},
      {"\\\\UNC\\share/", "\\.png", true, true, "//UNC/share/\\.png"},
      {"\\\\UNC\\share/", "\\.png", false, true, "//UNC/share/\\.png"},
      {"", "a", false, false, "a"},
      {"/a/", "", false, false, "/a/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(append_path_and_resolve(c.base, c.tail, c.backslashes, c.keep_last_part), c.result)
        << c.base << " + " << c.tail;
  }
}

}  // namespace
