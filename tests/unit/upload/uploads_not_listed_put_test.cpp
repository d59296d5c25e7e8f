/*
 * Checks how a put in parts reacts when the listing of unfinished uploads fails, using three
 * canned replies. A 501 NotImplemented lets the put start a new upload and end with status 0. A
 * 403 or a 500 stops the file with status 1 after the listing request alone. Each case gets a
 * fresh temporary home and a loopback server that answers requests in order. The test then
 * compares the exit code, the requests sent and the printed lines.
 */
#include <gtest/gtest.h>

#include "unit/upload/put_run_support.hpp"

// A service that does not implement the listing of unfinished uploads
// answers it 501 NotImplemented (s3rver does, and takes multipart uploads):
// it has none to continue, so the put starts a new upload and a progress
// line says why. Any other failure of the listing stops the file as before.

namespace {

using loopback::Fixed;
using put_run::Sent;

const std::string kBytes = "hello";
// The request-path form of key d/a.txt in bucket b, with '/' and '.' percent-encoded, as the
// expected request lines use it.
const std::string kKey = "/b/d%2fa%2etxt";

// Its Code and Message both reappear in the expected progress line of the 501 case.
const std::string kNotImplemented =
    "<Error><Code>NotImplemented</Code><Message>A parameter you provided implies functionality "
    "that is not implemented</Message></Error>";

}  // namespace

TEST(UploadsNotListedPut, NewUploadStartsWhereTheServiceListsNone) {
  const std::string logged =
      "The service does not list unfinished uploads (501 - NotImplemented - A parameter you "
      "provided implies functionality that is not implemented), so none is continued: each file "
      "in parts starts a new upload.";
  // Printed when a listing failure stops the file; the check at the end expects it exactly when
  // the status is nonzero.
  const std::string not_listed = "Failed to retrieve list of active multipart uploads";
  const struct {
    const char* what;
    loopback::Reply listing;
    int status;
    std::vector<std::string> sent;
    std::string printed;
  } cases[] = {
      {"501 NotImplemented",
       Fixed("501 Not Implemented", kNotImplemented),
       0,
       {"GET /b/?uploads", "POST " + kKey + "?uploads", "PUT " + kKey + "?partNumber=1&uploadId=U",
        "POST " + kKey + "?uploadId=U"},
       logged},
      {"403 AccessDenied",
       Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>"),
       1,
       {"GET /b/?uploads"},
       "403 - AccessDenied - m - The account of the loaded credentials may not do this"},
      {"500", Fixed("500 Internal Server Error"), 1, {"GET /b/?uploads"}, not_listed},
  };
  for (const auto& c : cases) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}});
    // Replies in order: the listing reply of the case, the start that hands out upload id U, the
    // part, and the completion with the one-part ETag. The failing cases send only the listing, so
    // the later replies are used by the 501 case alone.
    loopback::Server server({c.listing,
                             Fixed("200 OK",
                                   "<InitiateMultipartUploadResult><UploadId>U</UploadId>"
                                   "</InitiateMultipartUploadResult>"),
                             put_run::EchoETag(),
                             Fixed("200 OK", "<CompleteMultipartUploadResult><ETag>&quot;" +
                                                 put_run::OnePartETag(kBytes) +
                                                 "&quot;</ETag></CompleteMultipartUploadResult>")},
                            Fixed("500 Script Ended"));
    // The expected requests show a.txt going up in parts even at five bytes, which is what makes
    // the put list unfinished uploads first.
    const test_support::ProgramRun run = put_run::Put(
        home, server.Endpoint(),
        {"setopt -verbosity:2", "put " + local.Path("a.txt") + " b/d/ -mul -nomulmd5"});
    EXPECT_EQ(run.exit_code, c.status) << c.what << "\n" << run.output;
    EXPECT_EQ(Sent(server), c.sent) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find(c.printed), std::string::npos) << c.what << "\n" << run.output;
    // Each message belongs to one outcome only: the failure line to a nonzero status, and the 501
    // explanation to success.
    EXPECT_EQ(run.output.find(not_listed) != std::string::npos, c.status != 0) << c.what << "\n"
                                                                               << run.output;
    EXPECT_EQ(run.output.find("does not list unfinished uploads") != std::string::npos,
              c.status == 0)
        << c.what << "\n"
        << run.output;
  }
}
