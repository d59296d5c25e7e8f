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

}  // namespace
