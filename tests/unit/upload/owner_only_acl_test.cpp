#include <gtest/gtest.h>

#include "unit/commands/command_on_loopback.hpp"
#include "unit/test_support/setting_headers.hpp"
#include "unit/upload/multipart_replies.hpp"
#include "unit/upload/put_run_support.hpp"

// An object whose ACL is its owner's FULL_CONTROL alone is rewritten with no
// ACL header at all: that is what such a request gives it on every service,
// and the only ACL a bucket whose ACLs are disabled takes (it refuses any
// x-amz-acl but bucket-owner-full-control, every x-amz-grant-* header and
// PUT ?acl). Every command that rewrites an object with the ACL it read
// sends nothing of it, and puts nothing back. The same holds for a stub ACL
// whose grants name no permission (s3rver's): it grants nothing to keep.

namespace {

using loopback::Fixed;
using put_run::Head;
using put_run::Sent;

using multipart_replies::Completed;
using multipart_replies::Initiated;
using multipart_replies::kBytes;
using multipart_replies::kEarlierUpload;
using multipart_replies::kKey;
using multipart_replies::kObjectETag;
using multipart_replies::kPartETag;
using multipart_replies::Uploads;

loopback::Reply Copied() {
  return multipart_replies::Copied(kPartETag);
}

loopback::Reply OldHead() {
  return Fixed("200 OK", "",
               "ETag: \"old\"\r\nx-amz-meta-other: kept\r\n"
               "Last-Modified: Tue, 02 Jan 2024 03:04:05 GMT\r\n");
}

// Each ACL header a request carried (x-amz-acl, a grant header) as
// "METHOD TARGET: header", and each PUT ?acl as "METHOD TARGET".
std::vector<std::string> AclHeadersAndAclPuts(const std::vector<loopback::Request>& requests) {
  std::vector<std::string> carriers;
  for (const loopback::Request& request : requests) {
    if (request.target.find("?acl") != std::string::npos && request.method == "PUT") {
      carriers.push_back(request.method + " " + request.target);
    }
    for (const std::string& line : test_support::SettingHeaderLines(request)) {
      if (line.rfind("x-amz-acl", 0) == 0 || line.rfind("x-amz-grant", 0) == 0) {
        carriers.push_back(request.method + " " + request.target + ": " + line);
      }
    }
  }
  return carriers;
}

struct Row {
  const char* what;
  std::string command;  // LOCAL stands for the local file's path
  std::vector<loopback::Reply> replies;
  std::vector<std::string> sent;
};

// The commands that rewrite an object with the ACL they read, each reading
// `acl`.
std::vector<Row> RowsReading(const loopback::Reply& acl) {
  return {
      {"setmeta",
       "setmeta b/d/a.txt -meta:x-amz-meta-a:1",
       {OldHead(), acl, Copied()},
       {"HEAD " + kKey, "GET " + kKey + "?acl", "PUT " + kKey}},
      {"copy -keep:acl over a typed ACL",
       "copy b/s.txt b/d/a.txt -keep:acl -cacl:public-read",
       {SourceHeadReply(), acl, CopyResultReply()},
       {"HEAD /b/s%2etxt", "GET /b/s%2etxt?acl", "PUT " + kKey}},
      {"put -keep over a typed ACL",
       "put LOCAL b/d/ -nobucketlisting -keep -cacl:public-read",
       {OldHead(), acl, put_run::EchoETag()},
       {"HEAD " + kKey, "GET " + kKey + "?acl", "PUT " + kKey}},
      {"put -keep -mul over a typed ACL",
       "put LOCAL b/d/ -mul -keep -cacl:public-read",
       {OldHead(), acl, Fixed("200 OK", Uploads("")), Initiated(), put_run::EchoETag(), Completed(),
        Head(kBytes.size(), kObjectETag), Copied()},
       {"HEAD " + kKey, "GET " + kKey + "?acl", "GET /b/?uploads", "POST " + kKey + "?uploads",
        "PUT " + kKey + "?partNumber=1&uploadId=U", "POST " + kKey + "?uploadId=U", "HEAD " + kKey,
        "PUT " + kKey}},
      {"put -mul continuing an upload another command started",
       "put LOCAL b/d/ -mul",
       {Fixed("200 OK", Uploads(kEarlierUpload)), Fixed("404 Not Found"),
        multipart_replies::EarlierUploadsPart(), Completed(), Head(kBytes.size(), kObjectETag), acl,
        Copied()},
       {"GET /b/?uploads", "HEAD " + kKey, "GET " + kKey + "?uploadId=U0",
        "POST " + kKey + "?uploadId=U0", "HEAD " + kKey, "GET " + kKey + "?acl", "PUT " + kKey}},
  };
}

void CheckNothingOfTheAclIsSent(const Row& row) {
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", kBytes}});
  loopback::Server server(row.replies, Fixed("500 Script Ended"));
  std::string command = row.command;
  const std::size_t at = command.find("LOCAL");
  if (at != std::string::npos) command.replace(at, 5, local.Path("a.txt"));
  const test_support::ProgramRun run = put_run::Put(home, server, command);
  EXPECT_EQ(run.exit_code, 0) << row.what << "\n" << run.output;
  const std::vector<loopback::Request> requests = server.Requests();
  EXPECT_EQ(Sent(requests), row.sent) << row.what << "\n" << run.output;
  EXPECT_EQ(AclHeadersAndAclPuts(requests), std::vector<std::string>{}) << row.what;
  EXPECT_EQ(run.output.find("Re-applying"), std::string::npos) << row.what;
}

}  // namespace

TEST(OwnerOnlyAcl, TheOwnersFullControlAloneIsSentAsNoAclHeader) {
  for (const Row& row : RowsReading(OwnerOnlyAclReply())) CheckNothingOfTheAclIsSent(row);
}

TEST(OwnerOnlyAcl, AStubAclGrantingNothingIsSentAsNoAclHeader) {
  for (const Row& row : RowsReading(StubAclReply())) CheckNothingOfTheAclIsSent(row);
}
