#include <gtest/gtest.h>

#include "loopback_client.hpp"
#include "s3client/transport_io.hpp"

// A reply's header block that holds what no header may (a folded line, a CR
// or NUL inside a line) or more than the program keeps is no whole reply: the
// request fails with what the block held, none of its headers is kept, and
// the same server is not asked again. A request never carries a CR, LF or
// NUL inside a header line, whatever the text came from.

namespace {

using loopback::Fixed;

std::string ManyHeaderLines(size_t count) {
  std::string lines;
  for (size_t i = 0; i < count; ++i) {
    lines += "x-amz-meta-m" + std::to_string(i) + ": " + std::string(60, 'v') + "\r\n";
  }
  return lines;
}

struct HeaderBlocks : LoopbackClient {
  AWS_RESULT_DATA Send(const loopback::Server& server, AWS_IO& io, const std::string& method) {
    return SendToObject(server, io, method);
  }
};

}  // namespace

TEST_F(HeaderBlocks, RefusedBlockSaysWhatItHeld) {
  const std::string too_large = "The reply's header block is larger than 102400 bytes.";
  const struct {
    const char* what;
    std::string headers;
    std::string text;
  } cases[] = {
      {"a folded line", "x-amz-meta-a: 1\r\n continued\r\n",
       "The reply's header block holds a folded line, which HTTP/1.1 no longer allows."},
      {"a folded line after a tab", "x-amz-meta-a: 1\r\n\tx-amz-meta-b: 2\r\n",
       "The reply's header block holds a folded line, which HTTP/1.1 no longer allows."},
      {"a bare CR in a value", "x-amz-meta-a: 1\rx-amz-meta-inj: 2\r\n",
       "The reply's header x-amz-meta-a holds a CR character inside its value."},
      {"a CR before the line end", "x-amz-meta-a: 1\r\r\n",
       "The reply's header x-amz-meta-a holds a CR character inside its value."},
      // Lines the library refuses before the program sees them.
      {"a NUL in a value", std::string("x-amz-meta-a: 1\0x\r\n", 19),
       "The reply's header block holds a line with a NUL character inside it."},
      {"a bare CR in a name", "x-amz\r-meta-a: 1\r\n",
       "The reply's header block holds a line that is not a header."},
      {"a line without a colon", "x-amz-meta-a 1\r\n",
       "The reply's header block holds a line that is not a header."},
      {"many lines", ManyHeaderLines(2000), too_large},
      {"one line longer than the library takes", "x-big: " + std::string(300 << 10, 'h') + "\r\n",
       too_large},
  };
  for (const auto& c : cases) {
    for (const std::string method : {"GET", "HEAD"}) {
      client.SetRetry(1, 0, nullptr);
      loopback::Server server({Fixed("200 OK", "<r/>", c.headers), Fixed("200 OK", "<r/>")});
      AWS_IO io;
      const AWS_RESULT_DATA result = Send(server, io, method);
      EXPECT_TRUE(result.RequestFailure()) << c.what << " " << method;
      EXPECT_TRUE(result.IsTransportError()) << c.what << " " << method;
      EXPECT_EQ(result.transport_error_text, c.text) << c.what << " " << method;
      EXPECT_EQ(result.GetErrorText(),
                "com_err:" + std::to_string(result.transport_error_code) + " - " + c.text)
          << c.what << " " << method;
      EXPECT_TRUE(io.response_headers.empty()) << c.what << " " << method;
      EXPECT_EQ(server.Requests().size(), 1u) << c.what << " " << method;
    }
  }
}

// Just under the bound, and blanks inside a value: the reply is read.
TEST_F(HeaderBlocks, SoundBlocksStillRead) {
  client.SetRetry(0, 0, nullptr);
  loopback::Server server(
      {Fixed("200 OK", "", ManyHeaderLines(1200) + "x-amz-meta-a: 1 \t 2\r\n")});
  AWS_IO io;
  const AWS_RESULT_DATA result = Send(server, io, "HEAD");
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  EXPECT_EQ(io.response_headers.at("x-amz-meta-a"), "1 \t 2");
  EXPECT_EQ(io.response_headers.at("x-amz-meta-m1199"), std::string(60, 'v'));
}

// A header value with a CR, LF or NUL, from a reply kept for a copy, a typed
// entry or a setting: nothing is sent.
TEST_F(HeaderBlocks, RequestHeaderWithControlIsNotSent) {
  const struct {
    const char* what;
    std::string name;
    std::string value;
    std::string text;
  } cases[] = {
      {"CR LF in a value", "x-amz-meta-a", "1\r\nx-amz-meta-inj: 2",
       "The request's header x-amz-meta-a holds a CR character in its value: nothing was sent."},
      {"bare CR in a value", "x-amz-meta-a", "1\rx",
       "The request's header x-amz-meta-a holds a CR character in its value: nothing was sent."},
      {"bare LF in a value", "x-amz-meta-a", "1\nx",
       "The request's header x-amz-meta-a holds an LF character in its value: nothing was sent."},
      {"NUL in a value", "x-amz-meta-a", std::string("1\0x", 3),
       "The request's header x-amz-meta-a holds a NUL character in its value: nothing was sent."},
      {"CR in a name", "x-amz\r-meta-a", "1",
       "The request's header x-amz\\x0d-meta-a holds a CR character in its name: nothing was "
       "sent."},
      {"ESC in a value", "x-amz-meta-a", "1\x01\x1b[31m2",
       "The request's header x-amz-meta-a holds the control character U+0001 in its value: "
       "nothing was sent."},
      {"DEL in a value", "x-amz-meta-a", "1\x7f",
       "The request's header x-amz-meta-a holds the control character U+007F in its value: "
       "nothing was sent."},
      {"a blank in a name", "x-amz-meta-a b", "1",
       "The request's header x-amz-meta-a b holds a blank in its name: nothing was sent."},
      {"a tab in a name", "x-amz-meta-a\tb", "1",
       "The request's header x-amz-meta-a\\x09b holds the control character U+0009 in its name: "
       "nothing was sent."},
      {"a separator in a name", "x-amz-meta-(a)", "1",
       "The request's header x-amz-meta-(a) holds the character '(' in its name: nothing was "
       "sent."},
      {"a colon in a name", "x-amz-meta-a:b", "1",
       "The request's header x-amz-meta-a:b holds the character ':' in its name: nothing was "
       "sent."},
      {"a non-ASCII name", "x-amz-meta-\xc3\xa9", "1",
       "The request's header x-amz-meta-\xc3\xa9 holds a non-ASCII character in its name: "
       "nothing was sent."},
      {"an empty name", "", "1", "The request has a header without a name: nothing was sent."},
  };
  for (const auto& c : cases) {
    for (const bool v4 : {false, true}) {
      client.SetRetry(2, 0, nullptr);
      loopback::Server server({Fixed("200 OK")});
      Use(server);
      client.SetRegion(v4 ? "us-east-1" : "");
      AWS_IO io;
      io.request_headers[c.name] = c.value;
      client.Send(client.GetBucketURL("bkt") + "k", "bkt/k", "PUT", io);
      EXPECT_TRUE(io.RequestFailure()) << c.what << " v4 " << v4;
      EXPECT_EQ(io.result_data.GetErrorText(), "file_err:87 - " + c.text) << c.what << " v4 " << v4;
      EXPECT_TRUE(server.Requests().empty()) << c.what << " v4 " << v4;
    }
  }
}

// A value may hold tabs, non-ASCII UTF-8 and nothing at all: it goes out as
// it is.
TEST_F(HeaderBlocks, RequestHeaderValuesThatAreSent) {
  for (const std::string value : {"1\t2", "caf\xc3\xa9 \xe2\x82\xac", ""}) {
    loopback::Server server({Fixed("200 OK")});
    Use(server);
    client.SetRetry(0, 0, nullptr);
    client.SetRegion("us-east-1");
    AWS_IO io;
    io.request_headers["x-amz-meta-a"] = value;
    client.Send(client.GetBucketURL("bkt") + "k", "bkt/k", "PUT", io);
    EXPECT_TRUE(io.RequestSuccess()) << value << ": " << io.result_data.GetErrorText();
    ASSERT_EQ(server.Requests().size(), 1u) << value;
    EXPECT_EQ(server.Requests()[0].headers.at("x-amz-meta-a"), value);
  }
}

// The access key of the settings goes out in the Authorization header.
TEST_F(HeaderBlocks, StoredKeyWithControlIsNotSent) {
  AWS keyed{"AK\r\nX-Inj: 1", "SECRET", ""};
  loopback::Server server({Fixed("200 OK")});
  PointAtLoopback(keyed, server.Endpoint());
  keyed.SetRetry(0, 0, nullptr);
  AWS_IO io;
  keyed.Send(keyed.GetBucketURL("bkt") + "k", "bkt/k", "GET", io);
  EXPECT_EQ(io.result_data.GetErrorText(),
            "file_err:87 - The request's header Authorization holds a CR character in its value: "
            "nothing was sent.");
  EXPECT_TRUE(server.Requests().empty());
}
