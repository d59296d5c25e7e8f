/*
 * Drives the AWS client through its whole request path against a loopback HTTP server that answers
 * with fixed or hand-built replies. It checks the bounds on error replies and XML documents
 * (nesting depth, element count, size, namespace length, DOCTYPE), header lines ended by LF alone,
 * oversized headers, and a retry after a cut reply. The HostileReplies fixture sets plain HTTP,
 * path-style URLs, a direct connection and no retry, so each request reaches the server once
 * unless a test raises the retry count. The last test runs the built program as a child process
 * against such a server and checks its exit code and output.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "loopback_http_server.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/transport_io.hpp"
#include "unit/test_support/program_run.hpp"
#include "unit/test_support/temp_home.hpp"

// Replies of a broken or hostile server, through the whole request path: each
// is a clear error of its request (or, where the reply is sound, a success),
// never a crash or unbounded memory.

namespace {

using loopback::Fixed;

// Reserving once lets large bodies, such as 200000 copies of the 5-byte "<a>/>" (1000000 bytes),
// be built without repeated regrowth.
std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Deep nesting that a count of "/>" takes for closed elements; the last one
// is deep enough to overflow any ordinary stack, and still under 1 MiB.
const std::string kNestedSlashes = "<Error>" + Repeated("<a>/>", 50000);
// The same nesting, with each "/>" inside a quoted attribute value, so a scan that counts "/>"
// anywhere takes every element as closed.
const std::string kNestedAttributes = "<Error>" + Repeated("<a x=\"/>\">", 50000);
// 200000 levels come to 1000007 bytes with "<Error>", still under 1 MiB (1048576 bytes).
const std::string kDeeperSlashes = "<Error>" + Repeated("<a>/>", 200000);

// One bucket named "one"; the tests use it whole, cut to its first 40 bytes, and with its first 24
// characters (the opening "<ListAllMyBucketsResult>") replaced by a tag carrying a long namespace.
const char kBucketList[] =
    "<ListAllMyBucketsResult><Owner><ID>o</ID></Owner><Buckets>"
    "<Bucket><Name>one</Name><CreationDate>2024-01-02T03:04:05.000Z</CreationDate></Bucket>"
    "</Buckets></ListAllMyBucketsResult>";

struct HostileReplies : ::testing::Test {
  AWS client{"AKID", "SECRET", ""};
  void SetUp() override {
    client.SetProtocol("http://");
    client.SetProxyServer("direct");
    client.SetUsePathStyle(true);
    // No retry, so each failing reply is seen by one request only.
    client.SetRetry(0, 0, nullptr);
  }
  // Points the client at this server on each call, since each test and each loop pass starts a new
  // server.
  AWS_RESULT_DATA Get(const loopback::Server& server, AWS_IO& io) {
    client.SetEndPoint(server.Endpoint());
    client.Send(client.GetBucketURL("bucket"), "bucket/", "GET", io);
    return io.result_data;
  }
};

// A reply written by hand, every line ended by LF alone.
loopback::Reply LineFeedOnly(const std::string& status, const std::string& body) {
  // Captures status and body by value, so the reply stays valid after the helper returns;
  // Content-Length is the body's size.
  return [=](const loopback::Request&) {
    return "HTTP/1.1 " + status + "\nContent-Length: " + std::to_string(body.size()) +
           "\nContent-Type: application/xml\nConnection: close\n\n" + body;
  };
}

}  // namespace

// Each body fails with the depth message at 256 levels, and no S3 error code is taken from it.
TEST_F(HostileReplies, DeeplyNestedErrorReplyIsNotRead) {
  for (const std::string& body : {kNestedSlashes, kNestedAttributes, kDeeperSlashes}) {
    loopback::Server server({Fixed("400 Bad Request", body)});
    AWS_IO io;
    const AWS_RESULT_DATA result = Get(server, io);
    EXPECT_TRUE(result.RequestFailure());
    EXPECT_EQ(result.s3_error_code, "");
    EXPECT_EQ(result.GetErrorText(),
              "400 - 400 Bad Request - The error reply was not read: its elements nest deeper "
              "than "
              "256 levels.")
        << body.substr(0, 20);
  }
}

// The body is three times kMaxErrorReplyBytes: only kMaxErrorReplyBytes are kept and the truncated
// flag is set, yet bytes_received counts the whole reply, so it is read to its end rather than
// left on the connection.
TEST_F(HostileReplies, ErrorReplyIsKeptUpToOneMiB) {
  const std::string huge = "<Error><Code>Big</Code><Message>" +
                           std::string(3 * kMaxErrorReplyBytes, 'x') + "</Message></Error>";
  loopback::Server server({Fixed("500 Internal Server Error", huge)});
  AWS_IO io;
  const AWS_RESULT_DATA result = Get(server, io);
  EXPECT_EQ(io.response_body.str().size(), kMaxErrorReplyBytes);
  EXPECT_TRUE(io.response_body_truncated);
  EXPECT_EQ(io.bytes_received, huge.size());
  EXPECT_EQ(result.GetErrorText(),
            "500 - 500 Internal Server Error - The error reply was not read: it is larger than 1 "
            "MiB.");
}

// A small Error document still yields its code, with no remark in extra_info and no truncation.
TEST_F(HostileReplies, SoundErrorReplyIsStillRead) {
  loopback::Server server({Fixed("404 Not Found", "<Error><Code>NoSuchBucket</Code></Error>")});
  AWS_IO io;
  const AWS_RESULT_DATA result = Get(server, io);
  EXPECT_EQ(result.s3_error_code, "NoSuchBucket");
  EXPECT_EQ(result.extra_info, "");
  EXPECT_FALSE(io.response_body_truncated);
}

// An error reply that is no S3 Error document (a proxy's page, whatever its
// namespace or document type, an Error under a prefix of another namespace)
// shows its status line; only an Error document that cannot be read safely
// gets a remark.
TEST_F(HostileReplies, ErrorPagesOfOtherDocumentsShowTheirStatus) {
  // The error text starts with the status code, then the status line; a remark follows only where
  // an Error document was refused.
  const std::string status = "403 - 403 Forbidden";
  const std::string not_read = status + " - The error reply was not read: ";
  const struct {
    std::string body;
    std::string text;
  } cases[] = {
      {"<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Forbidden</title></head>"
       "<body><p>Blocked</p></body></html>",
       status},
      {"<html><head><title>Forbidden</title></head><body><p>Blocked</p></body></html>", status},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
       "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>Blocked</body></html>",
       status},
      {"<h:html xmlns:h=\"http://www.w3.org/1999/xhtml\"><h:body>Blocked</h:body></h:html>",
       status},
      {"<x:Error xmlns:x=\"urn:other\"><x:Code>NoSuchKey</x:Code></x:Error>", status},
      {"<html><body>Blocked<br></body></html>", status},
      {"<!DOCTYPE Error [<!ENTITY e \"x\">]><Error><Code>&e;</Code></Error>",
       not_read + "it declares a document type (<!DOCTYPE>), which no reply of the service does."},
      {"<Error><Code>NoSuchKey</Code><q:Note xmlns:q=\"urn:q\">n</q:Note></Error>",
       not_read + "it names q:Note in the namespace 'urn:q', which is not the namespace of S3 "
                  "replies."},
  };
  // HTML or XHTML under any prefix or document type, and an Error in a namespace of its own, show
  // only the status; a DOCTYPE, or a child in a foreign namespace inside a plain Error, gets the
  // not-read remark.
  for (const auto& c : cases) {
    loopback::Server server({Fixed("403 Forbidden", c.body)});
    AWS_IO io;
    const AWS_RESULT_DATA result = Get(server, io);
    EXPECT_TRUE(result.RequestFailure()) << c.body;
    EXPECT_EQ(result.s3_error_code, "") << c.body;
    EXPECT_EQ(result.GetErrorText(), c.text) << c.body;
  }
}

// Each refused bucket list gives file_err:1465 with the reason; the namespace case declares a name
// of 1 MiB in place of the opening tag.
TEST_F(HostileReplies, UnreadableBucketListIsAnError) {
  const struct {
    std::string body;
    std::string text;
  } cases[] = {
      {kNestedSlashes, "its elements nest deeper than 256 levels"},
      {kNestedAttributes, "its elements nest deeper than 256 levels"},
      {"<r>" + Repeated("<a>/>", 2000000), "its elements nest deeper than 256 levels"},
      {"<ListAllMyBucketsResult><Buckets>" + Repeated("<Bucket/>", 300000) +
           "</Buckets></ListAllMyBucketsResult>",
       "it holds more than 250000 elements and texts"},
      {std::string(kMaxTreeReplyBytes + 1, ' '), "it is larger than 16 MiB"},
      {"<ListAllMyBucketsResult xmlns='urn:" + std::string(size_t{1} << 20, 'n') + "'>" +
           std::string(kBucketList).substr(24),
       "it declares a namespace longer than 1024 bytes"},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", c.body)});
    client.SetEndPoint(server.Endpoint());
    // The list starts with one entry, so the test can see that a failed read leaves it untouched.
    std::list<AWS_S3_Bucket> buckets(1);
    AWS_RESULT_DATA result;
    client.ListBuckets(buckets, result);
    EXPECT_TRUE(result.RequestFailure()) << c.text;
    EXPECT_EQ(result.GetErrorText(),
              "file_err:1465 - The reply could not be read: " + c.text + ".");
    EXPECT_EQ(buckets.size(), 1u) << c.text;  // the list is left as it was
  }
}

// The first page is 600000 copies of a 33-byte Contents element, 19800000 bytes, over 16 MiB
// (16777216); it also holds more than 250000 elements, yet the size is the reason given.
TEST_F(HostileReplies, UnreadableListingPageIsAnError) {
  const struct {
    std::string body;
    std::string text;
  } cases[] = {
      {"<ListBucketResult>" + Repeated("<Contents><Key>k</Key></Contents>", 600000),
       "it is larger than 16 MiB"},
      {"<ListBucketResult>" + Repeated("<Contents/>", 300000) + "</ListBucketResult>",
       "it holds more than 250000 elements and texts"},
      {kNestedSlashes, "its elements nest deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", c.body)});
    client.SetEndPoint(server.Endpoint());
    AWS_S3_Bucket bucket{"b"};
    AWS_RESULT_DATA result;
    client.ListObjects(bucket, result, "", "", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                       "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(result.GetErrorText(),
              "file_err:1465 - The reply could not be read: " + c.text + ".");
    // A page that cannot be read adds no entries to the bucket.
    EXPECT_TRUE(bucket.entries.empty()) << c.text;
  }
}

// A reply cut off mid-body and then sent whole on the retry: only the whole
// reply is read.
TEST_F(HostileReplies, RetryAfterACutReplyReadsTheWholeReplyAlone) {
  // Content-Length claims more bytes than the whole list, but only its first 40 bytes are sent
  // before the connection closes, so the reply is cut.
  const loopback::Reply cut = [](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(sizeof(kBucketList) + 100) +
           "\r\nConnection: close\r\n\r\n" + std::string(kBucketList).substr(0, 40);
  };
  // One retry lets the second, whole reply be fetched; one bucket named "one" shows that nothing
  // from the cut reply was mixed in.
  client.SetRetry(1, 0, nullptr);
  loopback::Server server({cut, Fixed("200 OK", kBucketList)});
  client.SetEndPoint(server.Endpoint());
  std::list<AWS_S3_Bucket> buckets;
  AWS_RESULT_DATA result;
  client.ListBuckets(buckets, result);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  ASSERT_EQ(buckets.size(), 1u);
  EXPECT_EQ(buckets.front().name, "one");
}

TEST_F(HostileReplies, BucketConfigurationTooLargeIsAnError) {
  // The body is 10 bytes over kMaxTreeReplyBytes; the sub-resource text comes back cut at the
  // bound, together with the error.
  loopback::Server server({Fixed("200 OK", std::string(kMaxTreeReplyBytes + 10, 'x'))});
  client.SetEndPoint(server.Endpoint());
  AWS_RESULT_DATA result;
  const std::string body = client.GetBucketSubresource("bucket", 1, result);
  EXPECT_EQ(body.size(), kMaxTreeReplyBytes);
  EXPECT_EQ(result.GetErrorText(),
            "file_err:1465 - The reply could not be read: it is larger than 16 MiB.");
}

// Headers ended by LF alone are read as sound, so the list succeeds on the first request with no
// retry.
TEST_F(HostileReplies, HeaderLinesEndedByLineFeedAlone) {
  loopback::Server server({LineFeedOnly("200 OK", kBucketList),
                           LineFeedOnly("403 Forbidden", "<Error><Code>Denied</Code></Error>")});
  client.SetEndPoint(server.Endpoint());
  std::list<AWS_S3_Bucket> buckets;
  AWS_RESULT_DATA result;
  client.ListBuckets(buckets, result);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  ASSERT_EQ(buckets.size(), 1u);
  EXPECT_EQ(buckets.front().name, "one");
  EXPECT_EQ(server.Requests().size(), 1u);  // no retry

  AWS_IO io;
  // The second reply of the same server: the error text is built from the status code and the S3
  // code "Denied", status_text keeps the whole status line, and Content-Type is parsed from an
  // LF-ended line.
  const AWS_RESULT_DATA denied = Get(server, io);
  EXPECT_EQ(denied.GetErrorText(), "403 - Denied - ");
  EXPECT_EQ(denied.status_text, "403 Forbidden");
  EXPECT_EQ(io.response_headers.at("Content-Type"), "application/xml");
}

TEST_F(HostileReplies, OversizedHeaderHasTheLibrarysText) {
  // A header value of 2 << 20 bytes (2097152); the error carries the transport library's own text,
  // and only the start of GetErrorText is checked, using rfind at position 0 as a starts-with
  // test.
  const std::string header = "X-Big: " + std::string(2 << 20, 'h') + "\r\n";
  loopback::Server server({Fixed("200 OK", "", header)});
  AWS_IO io;
  const AWS_RESULT_DATA result = Get(server, io);
  EXPECT_TRUE(result.IsTransportError());
  EXPECT_NE(result.transport_error_text, "");
  EXPECT_EQ(result.GetErrorText().rfind("com_err:" + std::to_string(result.transport_error_code) +
                                            " - " + result.transport_error_text,
                                        0),
            0u);
}

// The real program against the same server: the command fails with the
// reason and status 1, and the program ends normally.
TEST(HostileReplyProgram, CommandFailsWithStatusOne) {
  // Each body runs the program with a fresh home directory; the command must end with status 1 and
  // print the bucket name followed by the depth reason.
  for (const std::string& body : {kNestedSlashes, kNestedAttributes}) {
    test_support::TempHome home;
    loopback::Server server({Fixed("400 Bad Request", body)});
    const test_support::ProgramRun run = test_support::RunProgram(
        CORVANTIS_PROGRAM_PATH, home.Path(),
        {"-exit", "saveauth AKIDEXAMPLE secretsecretsecret",
         "setopt -endpoint:" + server.Endpoint() +
             " -protocol:http -usepathstyle:on -proxyserver:direct -retry:0",
         "mkbkt corv-hostile"});
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("corv-hostile: 400 - 400 Bad Request - The error reply was not "
                              "read: its elements nest deeper than 256 levels."),
              std::string::npos)
        << run.output;
  }
}
