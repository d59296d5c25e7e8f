#include <gtest/gtest.h>

#include <filesystem>

#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/s3client/replaced_source_replies.hpp"
#include "unit/upload/multipart_replies.hpp"
#include "unit/upload/put_run_support.hpp"

// The copies of a multipart put's object onto itself (the one that stamps it
// as re-hashed, and on a service that keeps the ETag of parts the one that
// takes the stamp off) take the uploaded object and no other: each names the
// ETag read of it as its condition. Another writer's object replacing it
// before a copy is not copied where the service honours the condition (a
// HEAD after the 412 shows that object), and where it does not, the copy's
// reply tells: the put stops there, puts no kept ACL on it, and takes off
// grants the copy carried. -move keeps the file.

namespace {

using loopback::Fixed;
using put_run::Head;
using put_run::Sent;
using replaced_source::CopiedAs;
using replaced_source::HonouringReplaced;
using replaced_source::kOtherMd5;
using replaced_source::kPublicRead;
using replaced_source::ReplacedHead;

using multipart_replies::Completed;
using multipart_replies::Initiated;
using multipart_replies::kBytes;
using multipart_replies::kKey;
using multipart_replies::kObjectETag;
using multipart_replies::kPartETag;
using multipart_replies::Uploads;

loopback::Reply OldHead() {
  return Fixed("200 OK", "", "ETag: \"old\"\r\nLast-Modified: Tue, 02 Jan 2024 03:04:05 GMT\r\n");
}

// The object after the stamping copy on a service that keeps the ETag of
// parts: the stamp on it.
loopback::Reply StampedHead() {
  return [](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\nETag: \"" + kObjectETag +
           "\"\r\nx-amz-meta-corvants-md5recalc: Tue, 02 Jan 2026 03:04:05 GMT\r\n\r\n";
  };
}

// What the put sends up to and with its stamping copy.
const std::vector<std::string> kToTheStamp = {"HEAD " + kKey,
                                              "GET " + kKey + "?acl",
                                              "GET /b/?uploads",
                                              "POST " + kKey + "?uploads",
                                              "PUT " + kKey + "?partNumber=1&uploadId=U",
                                              "POST " + kKey + "?uploadId=U",
                                              "HEAD " + kKey,
                                              "PUT " + kKey};

struct Row {
  const char* what;
  std::string kept;                        // the old object's ACL
  std::vector<loopback::Reply> from_copy;  // from the stamping copy's reply on
  std::vector<std::string> after;          // sent after the stamping copy
  int status;
  std::string line;  // the file's error line (without -move's sentence), or one the output holds
};

}  // namespace

TEST(PutCopyCondition, TheCopiesOntoItselfTakeOnlyTheUploadedObject) {
  using acl_put_back::kKept;
  const std::string error = "b/d/a.txt: ";
  const std::string refused =
      replaced_source::kPreconditionFailed +
      "b/d/a.txt holds another writer's object now, not the uploaded file: its ETag is no longer "
      "'" +
      kObjectETag + "', and the service refused the copy onto itself for that. It was not copied.";
  const std::string rewritten =
      "file_err:1359 - The copy onto itself names the ETag '" + kOtherMd5 +
      "', none of the ETags a copy of the uploaded file can show ('" + kObjectETag + "', '" +
      kPartETag +
      "'): another writer's object had replaced b/d/a.txt, and the copy rewrote that object, "
      "which is this account's now";
  const std::string acl_not_put =
      " b/d/a.txt holds another object now, not the uploaded file: the ACL it had was not put on "
      "it. The ACL it had: " +
      kKept;
  const std::vector<std::string> unstamp = {"HEAD " + kKey, "PUT " + kKey};
  const Row rows[] = {
      {"the stamping copy, honoured",
       kKept,
       {HonouringReplaced(), ReplacedHead()},
       {"HEAD " + kKey},
       1,
       error + refused + acl_not_put},
      {"the stamping copy, ignored",
       kKept,
       {CopiedAs(kOtherMd5)},
       {},
       1,
       error + rewritten + ", with its owner's grants only. -" + acl_not_put},
      {"the stamping copy carrying the kept grants, ignored",
       kPublicRead,
       {CopiedAs(kOtherMd5), Fixed("200 OK")},
       {"PUT " + kKey + "?acl"},
       1,
       error + rewritten +
           "; the grants the copy carried were taken off it again, and it holds its owner's "
           "grants only. -"},
      {"the copy taking the stamp off, honoured",
       kKept,
       {CopiedAs(kObjectETag), StampedHead(), HonouringReplaced(), ReplacedHead()},
       {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey},
       1,
       error + refused + acl_not_put},
      {"the copy taking the stamp off, ignored",
       kKept,
       {CopiedAs(kObjectETag), StampedHead(), CopiedAs(kOtherMd5)},
       unstamp,
       1,
       error + rewritten + ", with its owner's grants only. -" + acl_not_put},
      // Not replaced: the kept ACL goes back after the copies.
      {"the uploaded object",
       kKept,
       {CopiedAs(kPartETag), acl_put_back::BucketList(), Fixed("200 OK")},
       {"GET /", "PUT " + kKey + "?acl"},
       0,
       "Re-applying original ACL ...\n"},
      {"the uploaded object on a service that keeps the ETag of parts",
       kKept,
       {CopiedAs(kObjectETag), StampedHead(), CopiedAs(kObjectETag), acl_put_back::BucketList(),
        Fixed("200 OK")},
       {"HEAD " + kKey, "PUT " + kKey, "GET /", "PUT " + kKey + "?acl"},
       0,
       "Re-applying original ACL ...\n"},
  };
  for (const Row& row : rows) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}});
    std::vector<loopback::Reply> replies = {OldHead(),
                                            Fixed("200 OK", row.kept),
                                            Fixed("200 OK", Uploads("")),
                                            Initiated(),
                                            put_run::EchoETag(),
                                            Completed(),
                                            Head(kBytes.size(), kObjectETag)};
    replies.insert(replies.end(), row.from_copy.begin(), row.from_copy.end());
    loopback::Server server(replies, Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul -keep -move");
    EXPECT_EQ(run.exit_code, row.status) << row.what << "\n" << run.output;
    const std::vector<loopback::Request> requests = server.Requests();
    std::vector<std::string> expected = kToTheStamp;
    expected.insert(expected.end(), row.after.begin(), row.after.end());
    EXPECT_EQ(Sent(requests), expected) << row.what << "\n" << run.output;
    // The error ends saying that -move keeps the file.
    const std::string printed =
        row.status != 0 ? row.line + " The local file is kept (-move).\n" : row.line;
    EXPECT_NE(run.output.find(printed), std::string::npos) << row.what << "\n" << run.output;
    // Every copy names the ETag read of the object it copies.
    for (const loopback::Request& request : requests) {
      if (request.headers.count("x-amz-copy-source") == 0) continue;
      EXPECT_EQ(request.headers.at("x-amz-copy-source-if-match"), "\"" + kObjectETag + "\"")
          << row.what;
    }
    // Grants taken off go as the canned ACL private; a put-back as a document.
    for (const loopback::Request& request : requests) {
      if (request.target != kKey + "?acl" || request.method != "PUT") continue;
      EXPECT_EQ(request.headers.count("x-amz-acl") != 0, row.kept == kPublicRead) << row.what;
    }
    // -move deletes only a file whose upload stands.
    EXPECT_EQ(std::filesystem::exists(local.Path("a.txt")), row.status != 0) << row.what;
  }
}
