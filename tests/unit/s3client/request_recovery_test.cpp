#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "foundation/clock_offset.hpp"
#include "loopback_http_server.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/request_services.hpp"
#include "s3client/transport_io.hpp"

namespace {

using loopback::Fixed;

std::vector<uint32_t> g_retry_numbers;

int RecordRetry(const AWS_RESULT_DATA&, uint32_t retry_number, AWS&) {
  g_retry_numbers.push_back(retry_number);
  return 0;
}

struct ClientFixture : ::testing::Test {
  AWS client{"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "test"};
  void SetUp() override {
    g_retry_numbers.clear();
    client.SetProtocol("http://");
    client.SetUsePathStyle(true);
    client.SetProxyServer("direct");
  }
  void Point(const loopback::Server& server) { client.SetEndPoint(server.Endpoint()); }
  AWS_RESULT_DATA Get(const std::string& bucket, AWS_IO& io) {
    client.Send(client.GetBucketURL(bucket), bucket + "/", "GET", io);
    return io.result_data;
  }
  // Get of "bucket" at verbosity 2: what it printed.
  std::string GetShowingDiagnostics(AWS_IO& io) {
    client.SetVerbosity(2);
    testing::internal::CaptureStdout();
    Get("bucket", io);
    const std::string out = testing::internal::GetCapturedStdout();
    client.SetVerbosity(0);
    return out;
  }
};

std::string ErrorXml(const std::string& code, const std::string& extra = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>" + code +
         "</Code><Message>m</Message>" + extra + "</Error>";
}

}  // namespace

TEST_F(ClientFixture, ServerErrorsAreRetriedUpToTheRetryCount) {
  const struct {
    std::vector<std::string> statuses;
    uint32_t retries;
    size_t requests;
    int final_status;
    std::vector<uint32_t> callbacks;
    uint32_t network_retries;  // every wanted retry counts, the refused last one too
  } cases[] = {
      {{"503 Slow Down", "200 OK"}, 2, 2, 200, {1}, 1},
      {{"503 Slow Down", "500 Internal", "503 Slow Down"}, 2, 3, 503, {1, 2}, 3},
      {{"503 Slow Down", "200 OK"}, 0, 1, 503, {}, 1},
      {{"404 Not Found"}, 2, 1, 404, {}, 0},
  };
  for (const auto& c : cases) {
    std::vector<loopback::Reply> script;
    for (const auto& status : c.statuses) script.push_back(Fixed(status, ErrorXml("X")));
    loopback::Server server(script);
    Point(server);
    g_retry_numbers.clear();
    client.ResetStatistics();
    client.SetRetry(c.retries, 0, RecordRetry);
    AWS_IO io;
    EXPECT_EQ(Get("bucket", io).status_code, c.final_status) << c.statuses[0];
    EXPECT_EQ(server.Requests().size(), c.requests) << c.statuses[0];
    EXPECT_EQ(g_retry_numbers, c.callbacks) << c.statuses[0];
    EXPECT_EQ(client.GetStatistics().network_retries, c.network_retries) << c.statuses[0];
  }
}

TEST_F(ClientFixture, ErrorReplyFillsTheResult) {
  loopback::Server server({Fixed("403 Forbidden", ErrorXml("SignatureDoesNotMatch"))});
  Point(server);
  AWS_IO io;
  const AWS_RESULT_DATA result = Get("bucket", io);
  EXPECT_EQ(result.status_code, 403);
  EXPECT_EQ(result.s3_error_code, "SignatureDoesNotMatch");
  EXPECT_EQ(result.s3_error_message, "m");
  ASSERT_EQ(server.Requests().size(), 1u);
  const loopback::Request request = server.Requests()[0];
  EXPECT_EQ(request.target, "/bucket/");
  EXPECT_EQ(request.headers.at("authorization").rfind("AWS AKIDEXAMPLE:", 0), 0u);
  EXPECT_EQ(request.headers.count("date"), 1u);
  EXPECT_EQ(request.headers.count("x-amz-date"), 0u);  // V2 signs the Date header only
}

TEST_F(ClientFixture, SuccessKeepsTheUnquotedETag) {
  // The name in any letter case: a front end may write it "etag".
  for (const std::string name : {"ETag", "etag", "ETAG"}) {
    loopback::Server server({Fixed("200 OK", "", name + ": \"abc123\"\r\n")});
    Point(server);
    AWS_IO io;
    EXPECT_TRUE(Get("bucket", io).RequestSuccess()) << name;
    EXPECT_EQ(io.response_etag, "abc123") << name;
  }
}

TEST_F(ClientFixture, RegionRedirectSwitchesOnceAndRestoresOnRepeat) {
  const std::string redirect =
      ErrorXml("AuthorizationHeaderMalformed", "<Region>eu-west-1</Region>");
  {
    loopback::Server server({Fixed("400 Bad Request", redirect), Fixed("200 OK")});
    Point(server);
    AWS_IO io;
    EXPECT_TRUE(Get("bucket", io).RequestSuccess());
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(client.GetRegion(), "eu-west-1");
    const loopback::Request retried = server.Requests()[1];
    EXPECT_NE(retried.headers.at("authorization").find("AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/"),
              std::string::npos);
    EXPECT_NE(retried.headers.at("authorization").find("/eu-west-1/s3/aws4_request"),
              std::string::npos);
    EXPECT_EQ(retried.headers.count("x-amz-date"), 1u);
    EXPECT_EQ(retried.headers.at("x-amz-content-sha256"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  }
  client.SetRegion("");
  {
    loopback::Server server(
        {Fixed("400 Bad Request", redirect), Fixed("400 Bad Request", redirect)});
    Point(server);
    AWS_IO io;
    EXPECT_EQ(Get("bucket", io).status_code, 400);
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(client.GetRegion(), "");
  }
}

TEST_F(ClientFixture, ClockSkewIsCorrectedOnceFromTheServerTime) {
  // The server says its clock is 300 s behind the request's date.
  const loopback::Reply skewed = [](const loopback::Request& request) {
    const std::string date = request.headers.at("date");
    std::string ignored, server_text;
    RequestClock clock = RequestDateNow();
    const std::string server_iso = IsoRequestDate(clock.seconds - 300);
    const std::string iso = server_iso.substr(0, 4) + "-" + server_iso.substr(4, 2) + "-" +
                            server_iso.substr(6, 2) + "T" + server_iso.substr(9, 2) + ":" +
                            server_iso.substr(11, 2) + ":" + server_iso.substr(13, 2) + "Z";
    return Fixed("403 Forbidden", ErrorXml("RequestTimeTooSkewed",
                                           "<RequestTime>" + date + "</RequestTime><ServerTime>" +
                                               iso + "</ServerTime>"))(request);
  };
  loopback::Server server({skewed, skewed});
  Point(server);
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  AWS_IO io;
  const std::string out = GetShowingDiagnostics(io);
  const int64_t after = static_cast<int64_t>(std::time(nullptr));
  EXPECT_EQ(io.result_data.status_code, 403);
  const size_t adjust = out.find("\n## Will adjust request time by -");
  ASSERT_NE(adjust, std::string::npos) << out;
  const size_t adjust_end = out.find('\n', adjust + 1);
  const std::string adjust_line = out.substr(adjust + 1, adjust_end - adjust - 1);
  EXPECT_NE(adjust_line.find(" seconds to match the S3 server time of 20"), std::string::npos);
  EXPECT_EQ(adjust_line.substr(adjust_line.size() - 16), "Z' and retry ...") << adjust_line;
  EXPECT_NE(out.find("\n## S3 server time 20"), std::string::npos) << out;
  EXPECT_NE(out.find("\n## local time 20"), std::string::npos) << out;
  // Corrected once: a second skewed reply in the same call is not corrected again.
  EXPECT_EQ(server.Requests().size(), 2u);
  // The request's date and the server's time are whole seconds, taken at
  // most the call's length apart: the clock moves back by 300 s less the
  // seconds that passed between them.
  const int32_t moved = -GetClockOffset();
  CorrectRequestClock(-moved);  // put the process clock back for other tests
  EXPECT_LE(moved, 300);
  EXPECT_GE(moved, 300 - (after - before));
}

TEST_F(ClientFixture, InactivityTimeOutIsRetriedAndReported) {
  loopback::Server server({[](const loopback::Request&) { return loopback::kStall; },
                           [](const loopback::Request&) { return loopback::kStall; }});
  Point(server);
  client.SetTimeoutMs(300);
  client.SetRetry(1, 0, RecordRetry);
  AWS_IO io;
  const AWS_RESULT_DATA result = Get("bucket", io);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(result.internal_error_code, kInternalErrorTimeout);
  EXPECT_FALSE(result.transport_error);
  EXPECT_EQ(result.internal_error_text.rfind(
                "Connection timeout... no activity for more than 300 ms.", 0),
            0u);
}

TEST_F(ClientFixture, AbortFlagStopsWithoutRetry) {
  loopback::Server server({[](const loopback::Request&) { return loopback::kStall; }});
  Point(server);
  client.SetRetry(2, 0, RecordRetry);
  client.SetAbortFlag(true);
  AWS_IO io;
  io.SetAbortFlagPtr(client.GetAbortFlag());
  const AWS_RESULT_DATA result = Get("bucket", io);
  EXPECT_TRUE(result.transport_error);
  EXPECT_EQ(result.transport_error_code, 42);
  EXPECT_EQ(result.transport_error_text, "request aborted");
  EXPECT_TRUE(g_retry_numbers.empty());
}

TEST_F(ClientFixture, UpperCaseBucketIsRefusedWithoutARequest) {
  loopback::Server server({Fixed("200 OK")});
  Point(server);
  AWS_IO io;
  const AWS_RESULT_DATA result = Get("MyBucket", io);
  EXPECT_EQ(result.status_code, 405);
  EXPECT_EQ(result.status_text, "Bucket names with upper case letters not supported.");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ClientFixture, EmptyPutSendsNoExpectHandshake) {
  loopback::Server server({Fixed("200 OK")});
  Point(server);
  AWS_IO io;
  io.request_headers["x-amz-empty"] = "";
  client.Send(client.GetBucketURL("bucket"), "bucket/", "PUT", io);
  EXPECT_TRUE(io.RequestSuccess());
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto headers = server.Requests()[0].headers;
  EXPECT_EQ(headers.count("expect"), 0u);
  EXPECT_EQ(headers.at("content-length"), "0");
  EXPECT_EQ(headers.count("x-amz-empty"), 1u);
}

TEST_F(ClientFixture, ClosedPortIsATransportErrorAfterRetries) {
  int port;
  {
    loopback::Server server({});
    port = server.Port();
  }
  client.SetEndPoint("127.0.0.1:" + std::to_string(port));
  client.SetRetry(2, 0, RecordRetry);
  AWS_IO io;
  const AWS_RESULT_DATA result = Get("bucket", io);
  EXPECT_TRUE(result.transport_error);
  EXPECT_EQ(result.transport_error_code, 7);  // could not connect
  EXPECT_EQ(g_retry_numbers, (std::vector<uint32_t>{1, 2}));
}

TEST_F(ClientFixture, DiagnosticsNeverShowASecret) {
  loopback::Server server({Fixed("200 OK"), Fixed("200 OK")});
  // The loopback server also plays the proxy: a plain-HTTP request through a
  // proxy arrives with the absolute URL and the proxy's credentials.
  client.SetProxyServer("http://proxyuser:proxypass@" + server.Endpoint());
  client.SetEndPoint("s3.example.com");
  for (const char* region : {"", "us-east-1"}) {
    client.SetRegion(region);
    client.SetVerbosity(3);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    AWS_IO io;
    const AWS_RESULT_DATA result = Get("bucket", io);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    client.SetVerbosity(1);
    EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
    for (const std::string& text : {out, err}) {
      EXPECT_EQ(text.find("wJalrXUtnFEMI"), std::string::npos) << text;
      EXPECT_EQ(text.find("proxypass"), std::string::npos) << text;
      EXPECT_EQ(text.find("proxyuser"), std::string::npos) << text;
      EXPECT_EQ(text.find("cHJveHl1c2VyOnByb3h5cGFzcw"), std::string::npos) << text;
    }
    EXPECT_NE(out.find("## Using Proxy Server: http://***@" + server.Endpoint()), std::string::npos)
        << out;
    EXPECT_NE(out.find(std::string(*region ? "#### Canonical Request:" : "#### sigtext:")),
              std::string::npos);
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "http://s3.example.com/bucket/");
  EXPECT_EQ(requests[0].headers.at("proxy-authorization"), "Basic cHJveHl1c2VyOnByb3h5cGFzcw==");
}

TEST_F(ClientFixture, OneTimeSwitchesAndTheirDiagnostics) {
  const auto reply = [](const std::string& code, const std::string& message,
                        const std::string& extra = "") {
    return "<Error><Code>" + code + "</Code><Message>" + message + "</Message>" + extra +
           "</Error>";
  };
  const std::string v4_demand = reply("InvalidRequest", "Please use AWS4-HMAC-SHA256.");
  const struct {
    const char* name;
    std::vector<loopback::Reply> script;
    bool retry_on_timeout;
    size_t requests;
    std::string region_after;
    std::vector<std::string> lines;  // printed at verbosity 2, each a whole line
  } cases[] = {
      {"v4 demand",
       {Fixed("400 Bad Request", v4_demand), Fixed("200 OK")},
       false,
       2,
       "eu-central-1",
       {"## Will switch to V4 signature and retry ...",
        "## Using V4 signature for region "
        "'eu-central-1' ...",
        "## URI: bucket/", "## Method: GET", "## No Proxy Server", "## Sending request ...",
        "## Done ..."}},
      {"v4 demand twice",
       {Fixed("400 Bad Request", v4_demand), Fixed("400 Bad Request", v4_demand)},
       false,
       2,
       "eu-central-1",
       {"## Will switch to V4 signature and retry ..."}},
      {"other invalid request",
       {Fixed("400 Bad Request", reply("InvalidRequest", "no")), Fixed("200 OK")},
       false,
       1,
       "",
       {}},
      {"region named",
       {Fixed("400 Bad Request",
              reply("AuthorizationHeaderMalformed", "m", "<Region>eu-west-1</Region>")),
        Fixed("200 OK")},
       false,
       2,
       "eu-west-1",
       {"## Will switch region to 'eu-west-1' and retry ..."}},
      {"request time-out, retry off",
       {Fixed("400 Bad Request", reply("RequestTimeout", "m")), Fixed("200 OK")},
       false,
       1,
       "",
       {}},
      {"request time-out, retry on",
       {Fixed("400 Bad Request", reply("RequestTimeout", "m")), Fixed("200 OK")},
       true,
       2,
       "",
       {}},
      {"skew with an unreadable server time",
       {Fixed("403 Forbidden", reply("RequestTimeTooSkewed", "m",
                                     "<RequestTime>Mon, 14 Dec 2026 10:00:00 GMT</RequestTime>"
                                     "<ServerTime>yesterday</ServerTime>")),
        Fixed("200 OK")},
       false,
       1,
       "",
       {"## local time 2026-Dec-14 10:00:00",
        "## Error adjusting request time to S3 server "
        "time ..."}},
      {"skew past any clock offset",
       {Fixed("403 Forbidden", reply("RequestTimeTooSkewed", "m",
                                     "<RequestTime>Mon, 14 Dec 2026 10:00:00 GMT</RequestTime>"
                                     "<ServerTime>1901-12-14T10:00:00Z</ServerTime>")),
        Fixed("200 OK")},
       false,
       1,
       "",
       {"## Error adjusting request time to S3 server time ..."}},
  };
  for (const auto& c : cases) {
    loopback::Server server(c.script);
    Point(server);
    client.SetRegion("");
    client.SetRetry(c.retry_on_timeout ? 1 : 0, 0, nullptr);
    client.SetRetryOnTimeout(c.retry_on_timeout);
    AWS_IO io;
    const std::string out = GetShowingDiagnostics(io);
    EXPECT_EQ(server.Requests().size(), c.requests) << c.name;
    EXPECT_EQ(client.GetRegion(), c.region_after) << c.name;
    EXPECT_EQ(GetClockOffset(), 0) << c.name;
    for (const std::string& line : c.lines) {
      EXPECT_NE(("\n" + out).find("\n" + line + "\n"), std::string::npos) << c.name << out;
    }
    if (c.requests == 2 && !c.region_after.empty()) {
      EXPECT_NE(server.Requests()[1]
                    .headers.at("authorization")
                    .find("/" + c.region_after + "/s3/aws4_request"),
                std::string::npos)
          << c.name;
    }
  }
}

TEST_F(ClientFixture, CertificateSettingsAreAnnouncedAtVerbosityTwo) {
  const struct {
    bool disable_validation;
    std::string certificate_file;
    std::string line;  // empty: neither line
  } cases[] = {
      {true, "", "## SSL certificate validation disabled in Corvantis options."},
      {true, "/etc/ssl/certs/ca-certificates.crt",
       "## SSL certificate validation disabled in Corvantis options."},
      {false, "/etc/ssl/certs/ca-certificates.crt",
       "## Using certificate file : /etc/ssl/certs/ca-certificates.crt"},
      {false, "", ""},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK")});
    Point(server);
    client.SetDisableCertValidation(c.disable_validation);
    client.SetCertificateFile(c.certificate_file);
    AWS_IO io;
    const std::string out = GetShowingDiagnostics(io);
    const bool disabled_line = out.find(
                                   "\n## SSL certificate validation disabled in Corvantis "
                                   "options.\n") != std::string::npos;
    const bool file_line = out.find("\n## Using certificate file : ") != std::string::npos;
    EXPECT_EQ(disabled_line || file_line, !c.line.empty()) << out;
    if (!c.line.empty()) {
      EXPECT_NE(out.find("\n" + c.line + "\n"), std::string::npos) << out;
    }
  }
}
