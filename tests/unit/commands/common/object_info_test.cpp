/*
 * Checks the text PrintObjectInfo writes to stdout for one S3 object, where the second argument
 * picks which sections print and the third leaves parts of them out. Printed wraps a single call
 * in stdout capture. FullObject fills every field, and most tests start from it and then clear or
 * replace the fields they are about.
 */
#include "commands/common/object_info.hpp"

#include <gtest/gtest.h>

#include "s3client/s3_object.hpp"

namespace {

// Capture covers only this one call, so each expectation sees exactly the lines it printed. The
// default of 0 for without leaves nothing out.
std::string Printed(const AWS_S3_Object& object, uint32_t sections, uint32_t without = 0) {
  testing::internal::CaptureStdout();
  PrintObjectInfo(object, sections, without);
  return testing::internal::GetCapturedStdout();
}

// A size of 1536 bytes shows as 1.5KB (1536 / 1024) with the exact count beside it. The
// modification time is never set here, so its line prints "-".
AWS_S3_Object FullObject() {
  AWS_S3_Object object;
  object.Bucket = "bkt";
  object.Key = "dir/ünï.txt";
  object.Size = 1536;
  object.ETag = "0123abcd";
  object.StorageClass = "STANDARD";
  object.OwnerDisplayName = "Ann";
  object.OwnerID = "ann-id";
  object.headers = {{"Content-Type", "text/plain"}, {"x-amz-meta-color", "blue"}};
  object.ACL.grants = {{"AllUsers", "READ"}, {"Ann", "READ,WRITE"}};
  object.ACL.ACL = "<AccessControlPolicy/>";
  return object;
}

}  // namespace

// The sections print in a fixed order: basic lines, owner, metadata, ACL, then ACL XML.
TEST(ObjectInfo, EverySectionInOrder) {
  EXPECT_EQ(Printed(FullObject(), kInfoBasic | kInfoOwner | kInfoMetadata | kInfoAcl | kInfoAclXml),
            "Name       : bkt/dir/ünï.txt\n"
            "Size       : 1.5KB (1536)\n"
            "Last Modif.: -\n"
            "eTag       : 0123abcd\n"
            "Storage Cl.: STANDARD\n"
            "Owner Name : Ann\n"
            "Owner ID   : ann-id\n"
            "### METADATA ###\n"
            "Content-Type:text/plain\n"
            "x-amz-meta-color:blue\n"
            "### ACL ###\n"
            "AllUsers:READ\n"
            "Ann:READ,WRITE\n"
            "### ACL XML ###\n"
            "<AccessControlPolicy/>\n");
}

// A size of zero prints as "0B", without a byte count in parentheses.
TEST(ObjectInfo, ZeroBytesHaveNoCountInParentheses) {
  AWS_S3_Object object;
  object.Bucket = "bkt";
  object.Key = "empty";
  EXPECT_EQ(Printed(object, kInfoBasic),
            "Name       : bkt/empty\n"
            "Size       : 0B\n"
            "Last Modif.: -\n");
}

// With the key empty, the name is the bucket alone and the size and time lines are skipped, but
// eTag and storage class still print.
TEST(ObjectInfo, EmptyKeyPrintsNoSizeOrTime) {
  AWS_S3_Object object = FullObject();
  object.Key.clear();
  EXPECT_EQ(Printed(object, kInfoBasic),
            "Name       : bkt\n"
            "eTag       : 0123abcd\n"
            "Storage Cl.: STANDARD\n");
}

// kInfoWithoutSize drops only the size line. kInfoNameOnly keeps just the name from the basic
// lines.
TEST(ObjectInfo, WithoutSizeAndNameOnly) {
  EXPECT_EQ(Printed(FullObject(), kInfoBasic, kInfoWithoutSize),
            "Name       : bkt/dir/ünï.txt\n"
            "Last Modif.: -\n"
            "eTag       : 0123abcd\n"
            "Storage Cl.: STANDARD\n");
  EXPECT_EQ(Printed(FullObject(), kInfoNameOnly | kInfoOwner),
            "Name       : bkt/dir/ünï.txt\n"
            "Owner Name : Ann\n"
            "Owner ID   : ann-id\n");
}

// Empty header and grant maps still print their headings, while empty owner fields print no lines
// at all.
TEST(ObjectInfo, EmptyMapsPrintOnlyTheirHeadings) {
  AWS_S3_Object object;
  EXPECT_EQ(Printed(object, kInfoMetadata | kInfoAcl | kInfoOwner),
            "### METADATA ###\n### ACL ###\n");
}

// Control bytes from server text (ESC, BEL, CR, DEL, 0x9b) print as \xNN, but the newline and tab
// inside the ACL XML pass through as they are.
TEST(ObjectInfo, ServerTextsShowControlsEscaped) {
  AWS_S3_Object object = FullObject();
  object.Key = "a\x1b]0;title\x07";
  object.OwnerDisplayName = "Ann\r";
  object.headers = {{"x-amz-meta-\x7f", "v\x1b[1A"}};
  object.ACL.grants = {{"Bo\x9b", "READ"}};
  object.ACL.ACL = "<A>\n\t<B>\x1b[2J</B>\n</A>";
  EXPECT_EQ(Printed(object, kInfoNameOnly | kInfoOwner | kInfoMetadata | kInfoAcl | kInfoAclXml),
            "Name       : bkt/a\\x1b]0;title\\x07\n"
            "Owner Name : Ann\\x0d\n"
            "Owner ID   : ann-id\n"
            "### METADATA ###\n"
            "x-amz-meta-\\x7f:v\\x1b[1A\n"
            "### ACL ###\n"
            "Bo\\x9b:READ\n"
            "### ACL XML ###\n"
            "<A>\n\t<B>\\x1b[2J</B>\n</A>\n");
}
