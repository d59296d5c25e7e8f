#include "foundation/s3_paths.hpp"

#include <gtest/gtest.h>

#include "selftest/path_tables.hpp"

namespace {

TEST(SplitS3Path, CutsBucketFolderAndName) {
  struct Case {
    const char* path;
    const char* bucket;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/bucket/dir1/dir2/file.txt", "bucket", "dir1/dir2/", "file.txt"},
      {"bucket/dir/", "bucket", "dir/", ""},
      {"///bucket/file", "bucket", "", "file"},
      {"/bucket", "bucket", "", ""},
      {"/bucket/", "bucket", "", ""},
      {"/", "", "", ""},
      {"", "", "", ""},
      // Empty pieces after the bucket stay in the key.
      {"/bucket/a//b.txt", "bucket", "a//", "b.txt"},
      {"/bucket//x", "bucket", "/", "x"},
      {"/bucket/dir//", "bucket", "dir//", ""},
  };
  for (const Case& c : cases) {
    std::string bucket = "x", folder = "x", name = "x";
    SplitS3Path(c.path, bucket, folder, name);
    EXPECT_EQ(bucket, c.bucket) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(TrimOneSlash, RemovesOneAtEachEnd) {
  EXPECT_EQ(TrimOneSlash("//a//"), "/a/");
  EXPECT_EQ(TrimOneSlash("/"), "");
  EXPECT_EQ(TrimOneSlash(""), "");
  EXPECT_EQ(TrimOneSlash("a"), "a");
}

TEST(MergeS3Components, JoinsNonEmptyParts) {
  for (const MergeS3Row& row : MergeS3Rows()) {
    EXPECT_EQ(MergeS3Components(row.first, row.second, row.third), row.result)
        << "row at line " << row.line;
  }
  EXPECT_EQ(MergeS3Components("", "", ""), "");
}

// Where MergeS3Components reads a key's leading "/" as a joint, the path
// text keeps it: "b//x" is the key "/x", not "x". A folder's closing "/"
// goes, unless it closes an empty name: "b/a//" is the folder "a//", not
// "a/" ("b/a").
TEST(S3PathText, KeepsTheKeysOwnSlashes) {
  const struct {
    const char* key;
    const char* text;
  } cases[] = {
      {"", "b"},       {"d/x", "b/d/x"},   {"d/", "b/d"},       {"a//b.txt", "b/a//b.txt"},
      {"/x", "b//x"},  {"a//", "b/a//"},   {"/", "b//"},        {"a\\b", "b/a\\b"},
      {"/x/", "b//x"}, {"a///", "b/a///"}, {"a//c/", "b/a//c"},
  };
  for (const auto& c : cases) EXPECT_EQ(S3PathText("b", c.key), c.text) << c.key;
}

TEST(S3FolderOfKey, KeyUpToItsLastSlash) {
  const struct {
    const char* key;
    const char* folder;
  } cases[] = {
      {"x", ""},    {"a/x", "a/"},    {"a//x", "a//"}, {"/x", "/"},
      {"a/", "a/"}, {"a/b/", "a/b/"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(S3FolderOfKey(c.key), c.folder) << c.key;
}

// A line naming the key acted on names that key and no other: every slash
// stays, trailing ones too.
TEST(S3KeyText, NamesTheKeyAsItIs) {
  const struct {
    const char* key;
    const char* text;
  } cases[] = {
      {"", "b"},    {"d/x", "b/d/x"},           {"d/", "b/d/"}, {"a//", "b/a//"}, {"/x", "b//x"},
      {"/", "b//"}, {"a//b.txt", "b/a//b.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(S3KeyText("b", c.key), c.text) << c.key;
}

}  // namespace
