#include <gtest/gtest.h>

#include <algorithm>

#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/upload/put_run_support.hpp"

// Over objects whose ACLs grant headers cannot carry, every file's ACL is put
// back after its upload, under the requester the bucket list (GET /) names.
// A bucket list that keeps failing costs each put command its retry cycle
// once: the command's later put-backs, on every upload slot, ask once each,
// and the next command has the whole cycle again.

namespace {

constexpr long kFiles = 4;
constexpr long kRetries = 2;

// The service of the puts: every object there already, with the kept ACL;
// the bucket list failing on its side.
loopback::Reply FailingBucketListService() {
  return [](const loopback::Request& request) {
    if (request.target == "/") return loopback::Fixed("500 Internal Server Error")(request);
    const bool acl = request.target.find("?acl") != std::string::npos;
    if (acl && request.method == "GET") {
      return loopback::Fixed("200 OK", acl_put_back::kKept)(request);
    }
    if (acl) return loopback::Fixed("200 OK")(request);
    return put_run::EchoETag()(request);
  };
}

}  // namespace

TEST(PutRequesterLookup, AFailingBucketListCostsItsRetriesOnceACommand) {
  put_run::LocalFiles local({{"a.txt", std::string("aa")},
                             {"b.txt", std::string("bbb")},
                             {"c.txt", std::string("cccc")},
                             {"d.txt", std::string("ddddd")}});
  test_support::TempHome home;
  loopback::Server server({}, FailingBucketListService());
  const std::string put =
      "put " + local.folder.Path() + "/*.txt b/d/ -t:4 -nobucketlisting -keep:acl";
  const test_support::ProgramRun run = put_run::Put(
      home, server.Endpoint(), {put, put}, "-retry:" + std::to_string(kRetries) + " -retrywait:0");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> sent = put_run::Sent(server);
  // Each file's ACL still went back (as it was read), in both commands.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const std::string& line) {
                            return line.rfind("PUT ", 0) == 0 && line.find("?acl") != line.npos;
                          }),
            2 * kFiles)
      << run.output;
  // Per command: the first lookup with its retries, one try for each other.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "GET /"), 2 * (1 + kRetries + (kFiles - 1)))
      << ::testing::PrintToString(sent);
}
