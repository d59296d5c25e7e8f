#include "upload/stamp_refusal.hpp"

#include <gtest/gtest.h>

namespace {

AWS_RESULT_DATA Reply(int32_t status, const std::string& code) {
  AWS_RESULT_DATA result;
  result.status_code = status;
  result.s3_error_code = code;
  return result;
}

// The objects the put started itself are skipped after one of them was
// refused; an upload another command started is always tried, and its
// refusal skips nothing.
TEST(StampRefusal, OwnObjectsAreSkippedAfterARefusalOfOneOfThem) {
  using Origin = JobAcl::Origin;
  const struct {
    Origin refused;
    bool skipping;  // from this refusal on
  } rows[] = {
      {Origin::kCommand, true},
      {Origin::kKept, true},
      {Origin::kStartedUpload, false},
      {Origin::kStartedUnread, false},
  };
  for (const auto& row : rows) {
    StampCopyRefusals refusals;
    for (Origin origin :
         {Origin::kCommand, Origin::kKept, Origin::kStartedUpload, Origin::kStartedUnread}) {
      EXPECT_FALSE(refusals.Skips(origin));
    }
    EXPECT_EQ(refusals.Note(row.refused), row.skipping) << static_cast<int>(row.refused);
    EXPECT_EQ(refusals.Skips(Origin::kCommand), row.skipping);
    EXPECT_EQ(refusals.Skips(Origin::kKept), row.skipping);
    EXPECT_FALSE(refusals.Skips(Origin::kStartedUpload));
    EXPECT_FALSE(refusals.Skips(Origin::kStartedUnread));
    // A later refusal (a continued upload's) does not say it again.
    EXPECT_FALSE(refusals.Note(Origin::kStartedUpload));
  }
}

// A continued upload's object keeps the ACL its start gave it, the one read
// to be put back: nothing is put back. A put's own upload keeps what is to
// be put on it.
TEST(StampRefusal, AContinuedUploadKeepsItsStartsAclWithNothingPutBack) {
  using Origin = JobAcl::Origin;
  for (Origin origin : {Origin::kCommand, Origin::kKept, Origin::kStartedUpload}) {
    JobAcl acl;
    acl.origin = origin;
    acl.put_back = "<AccessControlPolicy/>";
    acl.refusal = "S3 defines no grant header for the permission WRITE on an object";
    acl.held =
        origin == Origin::kStartedUpload ? JobAcl::Held::kStartAcl : JobAcl::Held::kOwnerOnly;
    NoteStampCopyRefused(acl);
    const bool started = origin == Origin::kStartedUpload;
    EXPECT_EQ(acl.PutBackPending(), !started) << static_cast<int>(origin);
    EXPECT_EQ(acl.refusal.empty(), started) << static_cast<int>(origin);
    EXPECT_EQ(acl.held, started ? JobAcl::Held::kStartAcl : JobAcl::Held::kOwnerOnly);
  }
}

TEST(StampRefusal, WarningNamesTheObjectItsETagAndTheReply) {
  EXPECT_EQ(StampRefusalWarning("127.0.0.1:8000", "b", "d/big.bin", "abc-3",
                                Reply(501, "NotImplemented"), true),
            "WARNING - The service at 127.0.0.1:8000 does not copy b/d/big.bin onto itself (it "
            "answered 501 NotImplemented), so its ETag was not re-hashed: it is stored whole and "
            "keeps the ETag of its parts 'abc-3'. No further file of this put is copied onto "
            "itself.");
  EXPECT_EQ(StampRefusalWarning("s3.example.org", "b", "k", "abc-2", Reply(501, ""), false),
            "WARNING - The service at s3.example.org does not copy b/k onto itself (it answered "
            "501), so its ETag was not re-hashed: it is stored whole and keeps the ETag of its "
            "parts 'abc-2'.");
}

}  // namespace
