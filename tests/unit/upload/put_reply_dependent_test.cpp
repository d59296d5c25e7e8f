/*
 * Runs the real program against a loopback server that plays scripted replies in order, and checks
 * which requests `put` sends when a reply it builds on is not what it needs. Each test makes a
 * fresh home, a temporary folder holding one file and a server whose unscripted requests all get
 * "500 Script Ended". `Sent` turns the recorded requests into "METHOD target" lines so the tests
 * can compare them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "unit/s3client/loopback_http_server.hpp"
#include "unit/test_support/program_run.hpp"
#include "unit/test_support/temp_home.hpp"

// put builds on replies too: the listing -onlydiff compares against, and the
// upload id the parts of a multipart upload are sent under.

namespace {

using loopback::Fixed;

// The real program: credentials, the loopback server, no retries, then the
// put.
test_support::ProgramRun Put(const test_support::TempHome& home, const loopback::Server& server,
                             const std::string& put) {
  // Retries are off, so each scripted reply answers exactly one request and the order of requests
  // is fixed.
  return test_support::RunProgram(
      CORVANTIS_PROGRAM_PATH, home.Path(),
      {"-exit", "saveauth AKIDEXAMPLE secretsecretsecret",
       "setopt -endpoint:" + server.Endpoint() +
           " -protocol:http -usepathstyle:on -proxyserver:direct -retry:0 -region:us-east-1",
       put});
}

// A folder with one file "a.txt" holding "hello".
struct LocalFolder {
  std::string path;
  LocalFolder() {
    // `mkdtemp` fills in the XXXXXX of this writable array in place, and `path` takes a copy of
    // the name.
    char name[] = "/tmp/corvantis-put-XXXXXX";
    path = mkdtemp(name);
    std::ofstream(path + "/a.txt") << "hello";
  }
  ~LocalFolder() {
    // Only a.txt is removed before the folder, so `rmdir` leaves the folder behind if anything
    // else was written into it.
    unlink((path + "/a.txt").c_str());
    rmdir(path.c_str());
  }
};

std::vector<std::string> Sent(loopback::Server& server) {
  std::vector<std::string> sent;
  for (const loopback::Request& request : server.Requests()) {
    sent.push_back(request.method + " " + request.target);
  }
  return sent;
}

}  // namespace

TEST(PutReplyDependent, OnlyDiffAgainstAPageThatIsNoListingSendsNothing) {
  // The three pages are an empty body, an Error document and a listing cut off inside a key.
  for (const std::string& page :
       {std::string(), std::string("<Error><Code>InternalError</Code><Message>m</Message></Error>"),
        std::string("<ListBucketResult><Contents><Key>d/a.txt")}) {
    test_support::TempHome home;
    LocalFolder local;
    loopback::Server server({Fixed("200 OK", page)}, Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        Put(home, server, "put " + local.path + "/ b/d/ -onlydiff");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const std::vector<std::string> sent = Sent(server);
    // A single request means put stopped after the listing, with no upload of a.txt.
    ASSERT_EQ(sent.size(), 1u) << run.output;
    // `rfind` from position 0 checks a prefix: the listing asks under "d/", with the slash escaped
    // as %2f.
    EXPECT_EQ(sent[0].rfind("GET /b/?prefix=d%2f", 0), 0u) << sent[0];
    EXPECT_NE(run.output.find("instead of a ListBucketResult document."), std::string::npos)
        << run.output;
  }
}

// The upload id of the initiation reply goes into every later query escaped.
TEST(PutReplyDependent, PartsGoUnderTheEscapedUploadId) {
  test_support::TempHome home;
  LocalFolder local;
  // The part's ETag carries this MD5, so the single part matches the file's bytes.
  const std::string md5 = "5d41402abc4b2a76b9719d911017c592";  // of "hello"
  loopback::Server server({Fixed("200 OK",
                                 "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>"
                                 "</ListMultipartUploadsResult>"),
                           Fixed("200 OK",
                                 "<InitiateMultipartUploadResult><UploadId>a&amp;b=c#d</UploadId>"
                                 "</InitiateMultipartUploadResult>"),
                           Fixed("200 OK", "", "ETag: \"" + md5 + "\"\r\n"),
                           Fixed("200 OK", "<CompleteMultipartUploadResult/>")},
                          Fixed("500 Script Ended"));
  const test_support::ProgramRun run = Put(home, server, "put " + local.path + "/a.txt b/d/ -mul");
  const std::vector<std::string> sent = Sent(server);
  ASSERT_GE(sent.size(), 4u) << run.output;
  // sent[0] is the GET of unfinished uploads. The id arrives as "a&amp;b=c#d" and is decoded to
  // "a&b=c#d". Only & and # are escaped (%26, %23), and = is kept.
  EXPECT_EQ(sent[1], "POST /b/d%2fa%2etxt?uploads");
  EXPECT_EQ(sent[2], "PUT /b/d%2fa%2etxt?partNumber=1&uploadId=a%26b=c%23d");
  EXPECT_EQ(sent[3], "POST /b/d%2fa%2etxt?uploadId=a%26b=c%23d");
}

// An initiation reply without an upload id starts no part.
TEST(PutReplyDependent, InitiationWithoutAnUploadIdSendsNoPart) {
  // The three replies are an empty body, a result with no UploadId and a document of another kind.
  for (const std::string& reply : {std::string(), std::string("<InitiateMultipartUploadResult/>"),
                                   std::string("<ListBucketResult/>")}) {
    test_support::TempHome home;
    LocalFolder local;
    loopback::Server server({Fixed("200 OK",
                                   "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>"
                                   "</ListMultipartUploadsResult>"),
                             Fixed("200 OK", reply)},
                            Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        Put(home, server, "put " + local.path + "/a.txt b/d/ -mul");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    // The two requests are the uploads listing and the initiation, and no PUT of a part follows.
    EXPECT_EQ(Sent(server).size(), 2u) << run.output;
    EXPECT_NE(run.output.find("The reply could not be read: the service sent"), std::string::npos)
        << run.output;
  }
}
