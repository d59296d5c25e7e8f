/*
 * Tests how one listing entry is printed. PrintListedObject writes a line of fields joined by the
 * separator (a space unless set). Keys are shown relative to display.prefix. Settings add version
 * marks, metadata and ACL either inline or in extended blocks, and patterns that trim only what is
 * shown. Control characters are escaped. ListObjectsCallback is the per-entry hook: a null object
 * prints the location, a failure prints an error and counts it, and sumOnly prints no line.
 */
#include "commands/common/list_display.hpp"

#include <gtest/gtest.h>

#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"

namespace {

// The bucket name is always "bkt", which appears in failure lines and in the location.
std::string Printed(const AWS_S3_Object& object, const LIST_DISPLAY_PARMS& display) {
  testing::internal::CaptureStdout();
  PrintListedObject(object, "bkt", display);
  return testing::internal::GetCapturedStdout();
}

// The fixed ETag, owner and storage class make each line read "key size - Ann STANDARD".
AWS_S3_Object Object(const std::string& key, uint64_t size) {
  AWS_S3_Object object;
  object.Key = key;
  object.Size = size;
  object.ETag = "e1";
  object.OwnerDisplayName = "Ann";
  object.StorageClass = "STANDARD";
  return object;
}

AWS_S3_Object Folder(const std::string& key) {
  AWS_S3_Object folder;
  folder.Key = key;
  folder.folder = true;
  return folder;
}

}  // namespace

// Only keys under the prefix are shortened: "other/b.txt" stays whole. 2048 bytes print as 2KB,
// and a key equal to the prefix prints nothing.
TEST(ListedObject, NamesRelativeToTheListedFolder) {
  LIST_DISPLAY_PARMS display;
  display.prefix = "dir/";
  const struct {
    AWS_S3_Object object;
    const char* expected;
  } cases[] = {
      {Object("dir/a.txt", 2048), "a.txt 2KB - Ann STANDARD\n"},
      {Object("other/b.txt", 5), "other/b.txt 5B - Ann STANDARD\n"},
      {Folder("dir/sub/"), "sub/ <DIR>\n"},
      // The folder's own marker object prints nothing.
      {Object("dir/", 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Printed(c.object, display), c.expected) << c.object.Key;
}

// plainBytes prints 2048 instead of 2KB. md5Layout prints key, ETag, size and "-" without owner or
// storage class, and a folder as "<DIR>".
TEST(ListedObject, SeparatorBytesAndMd5Layout) {
  LIST_DISPLAY_PARMS display;
  display.separator = ";";
  display.plainBytes = true;
  EXPECT_EQ(Printed(Object("a", 2048), display), "a;2048;-;Ann;STANDARD\n");
  display.md5Layout = true;
  EXPECT_EQ(Printed(Object("a", 2048), display), "a;e1;2048;-\n");
  EXPECT_EQ(Printed(Folder("f/"), display), "f/;<DIR>\n");
}

// The index prints as "[#2]" only on a previous version. The marker copies latest, IsLatest
// included, yet prints "(delete marker)", so the delete mark takes precedence. showVersionIds puts
// the id before the mark.
TEST(ListedObject, VersionMarksAndIds) {
  LIST_DISPLAY_PARMS display;
  display.separator = "|";
  AWS_S3_Object previous = Object("k", 1);
  previous.SetVersionEntry(true);
  previous.SetVersionIndex(2);
  previous.VersionId = "v1";
  AWS_S3_Object latest = previous;
  latest.SetIsLatest(true);
  latest.VersionId = "v2";
  AWS_S3_Object marker = latest;
  marker.SetDeleteMarker(true);
  EXPECT_EQ(Printed(previous, display), "k|1B|-|Ann|STANDARD|(previous version) [#2]\n");
  EXPECT_EQ(Printed(latest, display), "k|1B|-|Ann|STANDARD|(latest version)\n");
  EXPECT_EQ(Printed(marker, display), "k|1B|-|Ann|STANDARD|(delete marker)\n");
  display.showVersionIds = true;
  EXPECT_EQ(Printed(previous, display), "k|1B|-|Ann|STANDARD|v1|(previous version) [#2]\n");
  // An entry of a plain listing has neither.
  EXPECT_EQ(Printed(Object("k", 1), display), "k|1B|-|Ann|STANDARD\n");
}

// Inline, headers and then grants follow the storage class as space-separated "name:value".
// extended moves them to lines under their headings and ends the entry with a blank line.
TEST(ListedObject, MetadataAndAclInlineOrExtended) {
  AWS_S3_Object object = Object("k", 1);
  object.headers = {{"Content-Type", "text/plain"}, {"x-amz-meta-a", "1"}};
  object.ACL.grants = {{"Ann", "FULL_CONTROL"}};
  LIST_DISPLAY_PARMS display;
  display.showMetadata = true;
  display.showACL = true;
  EXPECT_EQ(Printed(object, display),
            "k 1B - Ann STANDARD Content-Type:text/plain x-amz-meta-a:1 Ann:FULL_CONTROL\n");
  display.extended = true;
  EXPECT_EQ(Printed(object, display),
            "k 1B - Ann STANDARD\n"
            "### METADATA ###\n"
            "Content-Type:text/plain\n"
            "x-amz-meta-a:1\n"
            "### ACL ###\n"
            "Ann:FULL_CONTROL\n"
            "\n");
}

// -showmeta:NAME and -showacl:NAME trim the printed details only: the object
// the listing handed over (and its conditions and groups saw) keeps them all.
TEST(ListedObject, ShownNamesTrimTheOutputOnly) {
  // "content-*" matches "Content-Type" and "ann" matches "Ann", so the patterns ignore case.
  AWS_S3_Object object = Object("k", 1);
  object.headers = {{"Content-Type", "text/plain"}, {"x-amz-meta-a", "1"}};
  object.ACL.grants = {{"Ann", "FULL_CONTROL"}, {"AllUsers", "READ"}};
  LIST_DISPLAY_PARMS display;
  display.showMetadata = true;
  display.showACL = true;
  display.shownHeaders = {"content-*"};
  display.shownGrantees = {"ann"};
  EXPECT_EQ(Printed(object, display),
            "k 1B - Ann STANDARD Content-Type:text/plain Ann:FULL_CONTROL\n");
  display.extended = true;
  EXPECT_EQ(Printed(object, display),
            "k 1B - Ann STANDARD\n"
            "### METADATA ###\n"
            "Content-Type:text/plain\n"
            "### ACL ###\n"
            "Ann:FULL_CONTROL\n"
            "\n");
  // The object is passed by const reference, so both headers and both grants must still be there.
  EXPECT_EQ(object.headers.size(), 2u);
  EXPECT_EQ(object.ACL.grants.size(), 2u);
}

// Every server text of a line shows its controls escaped: a key cannot
// clear the screen or hide itself behind a carriage return.
TEST(ListedObject, ServerTextsShowControlsEscaped) {
  AWS_S3_Object object = Object("dir/a\x1b[2J\rb", 1);
  object.OwnerDisplayName = "Ann\x07";
  object.StorageClass = "STANDARD\xc2\x9b";
  object.SetVersionEntry(true);
  object.VersionId = "v\n1";
  object.headers = {{"x-amz-meta-\x1b", "red\x1b[31m"}};
  object.ACL.grants = {{"Bo\rb", "READ"}};
  LIST_DISPLAY_PARMS display;
  display.prefix = "dir/";
  display.showVersionIds = true;
  display.showMetadata = true;
  display.showACL = true;
  EXPECT_EQ(Printed(object, display),
            "a\\x1b[2J\\x0db 1B - Ann\\x07 STANDARD\\u009b v\\x0a1 (previous version) [#0] "
            "x-amz-meta-\\x1b:red\\x1b[31m Bo\\x0db:READ\n");
  testing::internal::CaptureStdout();
  // The location header escapes the folder in the same way.
  PrintListLocation("bkt", "f\x1b/");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bucket: bkt\nFolder: f\\x1b/\n");
}

// A null object prints a blank line, then Bucket and Folder. An object prints its line. A failure
// prints a blank line, "bucket/key: " with status, code and hint, then a blank line. With sumOnly
// set, the last call prints nothing.
TEST(ListedObject, CallbackPrintsTheLocationThenEntriesAndFailures) {
  LIST_DISPLAY_PARMS display;
  display.prefix = "dir/";
  const AWS_S3_Bucket bucket("bkt");
  const AWS_S3_Object object = Object("dir/a", 1);
  AWS_RESULT_DATA failure;
  failure.status_code = 403;
  failure.s3_error_code = "AccessDenied";
  testing::internal::CaptureStdout();
  ListObjectsCallback(nullptr, bucket, nullptr, 0, 0, &display);
  ListObjectsCallback(&object, bucket, nullptr, 0, 0, &display);
  ListObjectsCallback(&object, bucket, &failure, 0, 0, &display);
  display.sumOnly = true;
  ListObjectsCallback(&object, bucket, nullptr, 0, 0, &display);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nBucket: bkt\nFolder: dir/\n"
            "a 1B - Ann STANDARD\n"
            "\nbkt/dir/a: 403 - AccessDenied -  - The account of the loaded credentials may not do "
            "this: the owner of the bucket or object can allow it, or set / load other "
            "credentials using commands 'saveauth' or 'loadauth'\n\n");
  // Only the call carrying a failure is counted.
  EXPECT_EQ(display.failedEntries, 1u);
}
