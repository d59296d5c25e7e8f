/*
 * These tests check how a client handles replies that a loopback server cuts short at different
 * points. A cut reply must be reported as a transport failure with its own error text and must be
 * retried. Headers from failed attempts, or from an interim 100 reply, must never show up in the
 * headers of the final reply. Each test sets the client's retries, gives the server an ordered
 * list of replies and sends one request through Send. It then counts the requests the server saw
 * and looks at the result and the headers.
 */
#include <gtest/gtest.h>

#include "loopback_client.hpp"
#include "s3client/transport_io.hpp"

// A reply counts only when it came whole: its status line, the blank line
// that ends its headers and its whole body. Anything less is a transport
// failure, retried like one, and nothing of it reaches the next attempt.

namespace {

using loopback::Cut;
using loopback::CutAfter;
using loopback::Fixed;

// The cut markers in the cases below are substrings of this reply's text, so each cut falls just
// after the named part.
const std::string kBody = "<r>hello</r>";
const loopback::Reply kWhole = Fixed("200 OK", kBody, "x-amz-meta-a: 1\r\n");

struct WholeReplies : LoopbackClient {
  // Wraps SendToObject so that each test can choose the server, the I/O holder and the method.
  AWS_RESULT_DATA Send(const loopback::Server& server, AWS_IO& io, const std::string& method) {
    return SendToObject(server, io, method);
  }
};

}  // namespace

TEST_F(WholeReplies, ACutReplyIsATransportFailureAndIsRetried) {
  const struct {
    const char* what;
    loopback::Reply reply;
    bool head_too;  // a HEAD reply has no body to cut
  } cases[] = {
      {"inside the status line", Cut(kWhole, 10), true},
      {"after the status line", CutAfter(kWhole, "200 OK\r\n"), true},
      {"inside a header line", CutAfter(kWhole, "x-amz-met"), true},
      {"before the blank line", CutAfter(kWhole, "x-amz-meta-a: 1\r\n"), true},
      {"inside the body", CutAfter(kWhole, "<r>hel"), false},
      {"a chunked body without its last chunk",
       CutAfter(loopback::Chunked("200 OK", {"<r>hel", "lo</r>"}), "<r>hel\r\n"), false},
  };
  for (const auto& c : cases) {
    for (const std::string method : {"GET", "HEAD"}) {
      if (method == "HEAD" && !c.head_too) continue;
      // With no retries the cut reply alone decides the result, so the server must see exactly one
      // request and kWhole is never sent.
      client.SetRetry(0, 0, nullptr);
      {
        loopback::Server server({c.reply, kWhole});
        AWS_IO io;
        const AWS_RESULT_DATA result = Send(server, io, method);
        EXPECT_TRUE(result.IsTransportError()) << c.what << " " << method;
        EXPECT_TRUE(result.RequestFailure()) << c.what << " " << method;
        EXPECT_EQ(server.Requests().size(), 1u) << c.what << " " << method;
      }
      // With one retry the second request gets kWhole. Its header showing up proves that the cut
      // attempt neither failed the call nor left anything behind.
      client.SetRetry(1, 0, nullptr);
      {
        loopback::Server server({c.reply, kWhole});
        std::ostringstream body;
        AWS_IO io(nullptr, &body);
        const AWS_RESULT_DATA result = Send(server, io, method);
        EXPECT_TRUE(result.RequestSuccess()) << c.what << " " << method << result.GetErrorText();
        EXPECT_EQ(server.Requests().size(), 2u) << c.what << " " << method;
        EXPECT_EQ(io.response_headers.at("x-amz-meta-a"), "1") << c.what << " " << method;
      }
    }
  }
}

TEST_F(WholeReplies, TheCutHasItsOwnText) {
  // Retries are off, so the error text comes from the cut itself and not from a later attempt.
  client.SetRetry(0, 0, nullptr);
  const struct {
    loopback::Reply reply;
    const char* text;
  } cases[] = {
      {CutAfter(kWhole, "x-amz-met"),
       "com_err:18 - The connection closed inside the headers of the reply."},
      {Cut(Fixed("100 Continue"), 25),
       "com_err:18 - The connection closed before a reply arrived."},
  };
  for (const auto& c : cases) {
    loopback::Server server({c.reply});
    AWS_IO io;
    EXPECT_EQ(Send(server, io, "HEAD").GetErrorText(), c.text);
  }
}

// Headers of a failed attempt never stand in the reply that is read.
TEST_F(WholeReplies, EveryAttemptStartsWithNoHeaders) {
  // Two retries allow three attempts: the 503 is retried, the cut reply is retried, and the third
  // reply succeeds.
  client.SetRetry(2, 0, nullptr);
  loopback::Server server(
      {Fixed("503 Slow Down", "<Error><Code>SlowDown</Code></Error>",
             "x-amz-meta-from503: yes\r\n"),
       CutAfter(Fixed("200 OK", "", "x-amz-meta-fromcut: yes\r\n"), "fromcut: yes\r\n"),
       Fixed("200 OK", "", "x-amz-meta-a: 1\r\n")});
  AWS_IO io;
  EXPECT_TRUE(Send(server, io, "HEAD").RequestSuccess());
  EXPECT_EQ(server.Requests().size(), 3u);
  // Neither earlier attempt may leave its header in the reply that is finally read.
  EXPECT_EQ(io.response_headers.count("x-amz-meta-from503"), 0u);
  EXPECT_EQ(io.response_headers.count("x-amz-meta-fromcut"), 0u);
  EXPECT_EQ(io.response_headers.at("x-amz-meta-a"), "1");
}

// An interim reply's headers are not the final reply's.
TEST_F(WholeReplies, InterimReplyHeadersAreDropped) {
  // A 100 Continue carrying its own header comes before the full 200 reply, all in one response
  // text.
  const loopback::Reply with_interim = [](const loopback::Request& request) {
    return "HTTP/1.1 100 Continue\r\nx-amz-meta-interim: yes\r\n\r\n" +
           Fixed("200 OK", "", "x-amz-meta-a: 1\r\n")(request);
  };
  loopback::Server server({with_interim});
  AWS_IO io;
  EXPECT_TRUE(Send(server, io, "HEAD").RequestSuccess());
  EXPECT_EQ(io.response_headers.count("x-amz-meta-interim"), 0u);
  EXPECT_EQ(io.response_headers.at("x-amz-meta-a"), "1");
}
