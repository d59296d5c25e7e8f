/*
 * Tests the grouping and totals of a listing. SetUpGrouping turns a -sum value, either a short
 * form such as ext, subf or ym or a condition expression, into display settings. GroupNameOf names
 * the group of an object, and CountIntoGroup adds the object to it. PrintListTotals prints each
 * group and then the count line. Listing builds a bucket with the counts a listing would have, and
 * Totals captures what PrintListTotals prints.
 */
#include "commands/common/list_groups.hpp"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include "s3client/aws_client.hpp"

#include "s3client/s3_bucket.hpp"

namespace {

AWS_S3_Object Object(const std::string& key, uint64_t size, bool folder = false) {
  AWS_S3_Object object;
  object.Key = key;
  object.Size = size;
  object.folder = folder;
  return object;
}

// folderCount counts only folder entries; entryCount counts all entries, folders included.
AWS_S3_Bucket Listing(const std::vector<AWS_S3_Object>& entries) {
  AWS_S3_Bucket listing("bkt");
  for (const AWS_S3_Object& entry : entries) {
    listing.entries.push_back(entry);
    if (entry.folder) ++listing.folderCount;
  }
  listing.entryCount = listing.entries.size();
  return listing;
}

std::string Totals(const AWS_S3_Bucket& listing, const LIST_DISPLAY_PARMS& display, uint64_t bytes,
                   int32_t excluded = 0, uint64_t excluded_bytes = 0) {
  // The client has empty credentials. PrintListTotals reads its abort flag, as the Esc test shows.
  AWS client("", "", "");
  testing::internal::CaptureStdout();
  PrintListTotals(listing, display, client, bytes, excluded, excluded_bytes);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

// Extensions and parent paths follow the file-path rules of the path library.
TEST(ListGroups, ExtensionAndFolderNames) {
  // The extension starts at the last dot of the file name, and a name that starts with a dot is
  // all extension. A dot in a folder name is not an extension. The folder is the bucket plus the
  // parent path, and a key ending in "/" counts as its own folder.
  const struct {
    const char* key;
    const char* extension;
    const char* folder;
  } cases[] = {
      {"a.txt", ".txt", "bkt"},
      {".bashrc", ".bashrc", "bkt"},
      {"noext", "", "bkt"},
      {"dir/x.tar.gz", ".gz", "bkt/dir"},
      {"dir/sub/", "", "bkt/dir/sub"},
      {"dir.d/name", "", "bkt/dir.d"},
  };
  LIST_DISPLAY_PARMS by_extension;
  ASSERT_TRUE(SetUpGrouping(by_extension, "Ext"));
  LIST_DISPLAY_PARMS by_folder;
  ASSERT_TRUE(SetUpGrouping(by_folder, "SUBF"));
  for (const auto& c : cases) {
    EXPECT_EQ(GroupNameOf(by_extension, Object(c.key, 1), "bkt"), c.extension) << c.key;
    EXPECT_EQ(GroupNameOf(by_folder, Object(c.key, 1), "bkt"), c.folder) << c.key;
  }
}

// Short forms ignore case and read LastModified: 2024-03-07 gives "202403" for ym and "20240307"
// for ymd.
TEST(ListGroups, ExpressionsAndTheirShortForms) {
  AWS_S3_Object object = Object("photo.JPG", 10);
  object.LastModified = boost::posix_time::ptime(boost::gregorian::date(2024, 3, 7));
  const struct {
    const char* value;
    const char* name;
  } cases[] = {
      {"ym", "202403"},
      {"YM", "202403"},
      {"ymd", "20240307"},
      {"concat('x-', s3_name)", "x-photo.JPG"},
  };
  for (const auto& c : cases) {
    LIST_DISPLAY_PARMS display;
    ASSERT_TRUE(SetUpGrouping(display, c.value)) << c.value;
    EXPECT_TRUE(display.grouping);
    EXPECT_EQ(GroupNameOf(display, object, "bkt"), c.name) << c.value;
  }
  // An empty value is accepted and turns grouping off.
  LIST_DISPLAY_PARMS off;
  EXPECT_TRUE(SetUpGrouping(off, ""));
  EXPECT_FALSE(off.grouping);
}

// A header name in the expression sets groupUsesHeaders and leaves groupUsesAcl false.
TEST(ListGroups, ExpressionNeedsAreKept) {
  LIST_DISPLAY_PARMS display;
  ASSERT_TRUE(SetUpGrouping(display, "x-amz-meta-color"));
  EXPECT_TRUE(display.groupUsesHeaders);
  EXPECT_FALSE(display.groupUsesAcl);
}

// The message shows the expression in lower case. "s3_size +" has 9 characters, so position 9 is
// its end. No newline follows the message.
TEST(ListGroups, RefusedExpressionSaysWhyWithoutLineEnd) {
  LIST_DISPLAY_PARMS display;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(SetUpGrouping(display, "S3_SIZE +"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Summary condition error (-sum) : 's3_size +' : Unexpected end of expression found "
            "at position 9. (Error Code: 2)");
}

// Singular and plural forms are chosen by count, and files come before directories. A byte part
// appears only when there are files, and "2KB = 2048B" is used when the unit is not plain bytes.
TEST(ListTotals, CountLines) {
  LIST_DISPLAY_PARMS display;
  const struct {
    std::vector<AWS_S3_Object> entries;
    uint64_t bytes;
    const char* expected;
  } cases[] = {
      {{Object("a", 5)}, 5, "1 File (5B)\n"},
      {{Object("a/", 0, true), Object("b/", 0, true), Object("c/", 0, true)}, 0, "3 Directories\n"},
      {{Object("a", 1024), Object("b", 1024), Object("c/", 0, true)},
       2048,
       "2 Files - 1 Directory (2KB = 2048B)\n"},
      {{Object("a/", 0, true)}, 0, "1 Directory\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Totals(Listing(c.entries), display, c.bytes), c.expected);
}

// An unfiltered empty listing prints "<empty>". A filtered one prints the no-match line and an
// Excluded line with count and bytes.
TEST(ListTotals, EmptyListingsAndExcludedEntries) {
  LIST_DISPLAY_PARMS display;
  AWS_S3_Bucket listing("bkt");
  EXPECT_EQ(Totals(listing, display, 0), "<empty>\n");
  listing.filtered = true;
  EXPECT_EQ(Totals(listing, display, 0, 3, 2048),
            "<none found matching condition>\nExcluded: 3 (2KB = 2048B)\n");
}

// Groups are sorted by plain bytes, so "B" (0x42) comes before "b" (0x62). Each group prints a
// rule of 78 dashes, "name : count" and its entries. With sumOnly, only the headers print. ext of
// names without a dot is empty, giving " : 3 Files".
TEST(ListTotals, GroupsInPlainByteOrder) {
  LIST_DISPLAY_PARMS display;
  ASSERT_TRUE(SetUpGrouping(display, "concat(s3_name, '')"));
  const std::vector<AWS_S3_Object> entries = {Object("b", 1), Object("B", 2), Object("b", 3)};
  for (const AWS_S3_Object& entry : entries) CountIntoGroup(display, entry, "bkt");
  const std::string rule(78, '-');
  EXPECT_EQ(Totals(Listing(entries), display, 6),
            rule + "\nB : 1 File (2B)\nB 2B -  \n" + rule +
                "\nb : 2 Files (4B)\nb 1B -  \nb 3B -  \n3 Files (6B)\n");
  LIST_DISPLAY_PARMS sums;
  sums.sumOnly = true;
  ASSERT_TRUE(SetUpGrouping(sums, "ext"));
  for (const AWS_S3_Object& entry : entries) CountIntoGroup(sums, entry, "bkt");
  EXPECT_EQ(Totals(Listing(entries), sums, 6), " : 3 Files (6B)\n3 Files (6B)\n");
}

// With the abort flag already set, the groups stop after the first entry of the first group, but
// the total line for all three files still prints.
TEST(ListTotals, EscStopsTheGroupsButNotTheTotals) {
  LIST_DISPLAY_PARMS display;
  ASSERT_TRUE(SetUpGrouping(display, "ext"));
  const std::vector<AWS_S3_Object> entries = {Object("a.x", 1), Object("b.x", 1), Object("c.y", 1)};
  for (const AWS_S3_Object& entry : entries) CountIntoGroup(display, entry, "bkt");
  AWS client("", "", "");
  client.SetAbortFlag(true);
  testing::internal::CaptureStdout();
  PrintListTotals(Listing(entries), display, client, 3, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(78, '-') + "\n.x : 2 Files (2B)\na.x 1B -  \n3 Files (3B)\n");
}
