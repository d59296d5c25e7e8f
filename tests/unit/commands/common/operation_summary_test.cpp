/*
 * Checks the one-line results that bulk commands print, the splitting of '|'-separated flag lists,
 * and the lines that list multipart uploads.
 */
#include "commands/common/operation_summary.hpp"

#include <gtest/gtest.h>

#include "commands/common/flag_lists.hpp"
#include "commands/common/upload_listing.hpp"

// A count of one takes "object" or "error", any other count the plural. The error clause appears
// only when errors is nonzero.
TEST(OperationSummary, CountLines) {
  const struct {
    const char* lead;
    int64_t done;
    int64_t errors;
    const char* expected;
  } cases[] = {
      {"Would delete ", 1, 0, "Would delete 1 object.\n"},
      {"Done. Deleted ", 2, 1, "Done. Deleted 2 objects. 1 error.\n"},
      {"Done. Restored ", 0, 2, "Done. Restored 0 objects. 2 errors.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(CountSummary(c.lead, c.done, c.errors), c.expected);
}

// true selects the dry-run wording "Would set", and an empty value drops the quoted value from the
// line.
TEST(OperationSummary, SetLines) {
  EXPECT_EQ(SetSummary(false, "public-read", "permissions", "b/f/*.txt", 3),
            "Done. Set \"public-read\" to \"b/f/*.txt\" (3 objects)\n");
  EXPECT_EQ(SetSummary(true, "", "metadata", "b/x", 1),
            "Would set metadata to \"b/x\" (1 object)\n");
}

// Spaces around each piece are trimmed, and empty pieces from doubled or trailing bars are
// dropped.
TEST(FlagLists, PiecesTrimmedAndEmptyOnesDropped) {
  EXPECT_EQ(SplitFlagList(" x-amz-meta-* | |Content-Type||"),
            (std::vector<std::string>{"x-amz-meta-*", "Content-Type"}));
  EXPECT_TRUE(SplitFlagList("").empty());
}

// An upload with no time prints "-" in the last field.
TEST(UploadListing, LineAndCount) {
  AWS_S3_Upload upload;
  upload.UploadId = "2~abc";
  upload.Key = "dir/a b.bin";
  testing::internal::CaptureStdout();
  PrintMultipartUpload(upload);
  PrintUploadCount(2, "bkt/dir");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "2~abc :: dir/a b.bin :: -\n"
            "Found 2 in-progress multipart upload(s) in bkt/dir\n");
}
