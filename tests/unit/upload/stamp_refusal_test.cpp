#include "upload/stamp_refusal.hpp"

#include <gtest/gtest.h>

#include <vector>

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
    EXPECT_EQ(refusals.Note(row.refused, Reply(501, "NotImplemented")), row.skipping)
        << static_cast<int>(row.refused);
    EXPECT_EQ(refusals.Skips(Origin::kCommand), row.skipping);
    EXPECT_EQ(refusals.Skips(Origin::kKept), row.skipping);
    EXPECT_FALSE(refusals.Skips(Origin::kStartedUpload));
    EXPECT_FALSE(refusals.Skips(Origin::kStartedUnread));
    // A later refusal (a continued upload's) does not say it again.
    EXPECT_FALSE(refusals.Note(Origin::kStartedUpload, Reply(501, "NotImplemented")));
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

// A refusal that is no rule of the service (a policy's 403, a front end's
// empty page, a rate limiter's, a 400 naming no header) may be one event:
// the put's own copies stop only once the same refusal met two of them in a
// row. A copy made between the two, another refusal, or a failure on the
// service's side (5xx) stops nothing; a 501, or a 412 over the unchanged
// object, stops them at once.
TEST(StampRefusal, OnlyARepeatedRefusalStopsTheCopies) {
  using Origin = JobAcl::Origin;
  AWS_RESULT_DATA unchanged = Reply(412, "PreconditionFailed");
  unchanged.refused_unchanged = true;
  const AWS_RESULT_DATA empty = Reply(403, "");
  const AWS_RESULT_DATA denied = Reply(403, "AccessDenied");
  const AWS_RESULT_DATA failed = Reply(500, "InternalError");
  const AWS_RESULT_DATA kMade;  // a copy made in between
  const struct {
    const char* what;
    std::vector<AWS_RESULT_DATA> refusals;  // kMade: a copy made
    bool stopped;                           // by the last one
  } rows[] = {
      {"one empty 403", {empty}, false},
      {"one AccessDenied", {denied}, false},
      {"two empty 403s", {empty, empty}, true},
      {"two 400 InvalidRequest",
       {Reply(400, "InvalidRequest"), Reply(400, "InvalidRequest")},
       true},
      {"an empty 403, then AccessDenied", {empty, denied}, false},
      {"an empty 403, a copy made, an empty 403", {empty, kMade, empty}, false},
      {"two 500s", {failed, failed}, false},
      {"a 501", {Reply(501, "NotImplemented")}, true},
      {"a 412 over the unchanged object", {unchanged}, true},
  };
  for (const auto& row : rows) {
    StampCopyRefusals refusals;
    bool stopped = false;
    for (const AWS_RESULT_DATA& result : row.refusals) {
      if (result.status_code == 0) {
        refusals.NoteMade(Origin::kCommand);
        continue;
      }
      stopped = refusals.Note(Origin::kKept, result);
    }
    EXPECT_EQ(stopped, row.stopped) << row.what;
    EXPECT_EQ(refusals.Skips(Origin::kCommand), row.stopped) << row.what;
  }
  // A continued upload's refusals count for nothing.
  StampCopyRefusals refusals;
  EXPECT_FALSE(refusals.Note(Origin::kStartedUpload, empty));
  EXPECT_FALSE(refusals.Note(Origin::kCommand, empty));
  EXPECT_FALSE(refusals.Note(Origin::kStartedUpload, empty));
  EXPECT_TRUE(refusals.Note(Origin::kCommand, empty));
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
  // Any other refusal names only the answer, not a rule of the service.
  EXPECT_EQ(StampRefusalWarning("s3.example.org", "b", "k", "abc-2", Reply(403, ""), false),
            "WARNING - The copy of b/k onto itself was answered 403 and not made, so its ETag was "
            "not re-hashed: it is stored whole and keeps the ETag of its parts 'abc-2'.");
}

}  // namespace
