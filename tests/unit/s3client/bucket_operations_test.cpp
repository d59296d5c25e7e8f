/*
 * Drives the bucket-level calls against a loopback server that records each request and returns
 * queued fixed replies in order. It covers sub-resource reads selected by index, their error
 * bodies, and the check that a reply really is the configuration asked for. It also covers bucket
 * creation with an optional location, deletion, listing, and how a bucket URL chooses path style
 * or virtual-host style. The URL cases need no server and use a fresh client.
 */
#include <gtest/gtest.h>

#include "loopback_client.hpp"
#include "loopback_http_server.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/bucket_subresources.hpp"
#include "s3client/transport_io.hpp"

namespace {

using loopback::Fixed;

// Credentials, plain http and the "direct" proxy are set once; each test sets the endpoint to its
// own server's port.
struct BucketOps : ::testing::Test {
  // Braces are required: a default member initializer cannot use parentheses.
  AWS client{"AKID", "SECRET", ""};
  void SetUp() override {
    client.SetProtocol("http://");
    client.SetProxyServer("direct");
  }
};

}  // namespace

// Index 12 gives ?encryption, 13 gives ?acl and 3 gives ?policy. Index 200, past the table,
// produces the same ?acl request as 13. The body comes back unchanged whether it is XML or JSON.
TEST_F(BucketOps, SubresourceIndexPicksTheQuery) {
  const struct {
    size_t index;
    bool path_style;
    const char* target;
    const char* host_prefix;
    const char* body;
  } cases[] = {
      {12, true, "/bucket/?encryption", "localhost:", "<ServerSideEncryptionConfiguration/>"},
      {13, true, "/bucket/?acl", "localhost:", "<AccessControlPolicy/>"},
      {200, true, "/bucket/?acl", "localhost:", "<AccessControlPolicy/>"},
      {3, false, "/?policy", "bucket.localhost:", "{\"a\":1}"},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", c.body)});
    client.SetEndPoint("localhost:" + std::to_string(server.Port()));
    client.SetUsePathStyle(c.path_style);
    AWS_RESULT_DATA result;
    EXPECT_EQ(client.GetBucketSubresource("bucket", c.index, result), c.body);
    EXPECT_TRUE(result.RequestSuccess());
    ASSERT_EQ(server.Requests().size(), 1u);
    const loopback::Request request = server.Requests()[0];
    EXPECT_EQ(request.target, c.target);
    // Only virtual-host style moves the bucket into the Host header; path style puts it in the
    // target instead.
    EXPECT_EQ(request.headers.at("host"), c.host_prefix + std::to_string(server.Port()));
  }
}

// On a 404 the error body itself is the return value, and its Code is still parsed into
// s3_error_code.
TEST_F(BucketOps, SubresourceErrorBodyIsReturned) {
  const std::string error = "<Error><Code>NoSuchCORSConfiguration</Code></Error>";
  loopback::Server server({Fixed("404 Not Found", error)});
  client.SetEndPoint(server.Endpoint());
  client.SetUsePathStyle(true);
  AWS_RESULT_DATA result;
  EXPECT_EQ(client.GetBucketSubresource("bucket", 1, result), error);
  EXPECT_EQ(result.s3_error_code, "NoSuchCORSConfiguration");
}

// An empty location sends an empty body. Otherwise the location is wrapped in
// CreateBucketConfiguration with <, > and & escaped, so injected markup stays text inside
// LocationConstraint.
TEST_F(BucketOps, CreateSendsTheLocationOnlyWhenGiven) {
  const struct {
    const char* location;
    const char* body;
  } cases[] = {
      {"", ""},
      {"eu-west-1",
       "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
       "<LocationConstraint>eu-west-1</LocationConstraint></CreateBucketConfiguration>"},
      // Markup in a typed region stays text.
      {"x</LocationConstraint><a>&",
       "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
       "<LocationConstraint>x&lt;/LocationConstraint&gt;&lt;a&gt;&amp;</LocationConstraint>"
       "</CreateBucketConfiguration>"},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK")});
    client.SetEndPoint(server.Endpoint());
    client.SetUsePathStyle(true);
    AWS_IO io;
    client.CreateBucket("bucket", c.location, io);
    EXPECT_TRUE(io.RequestSuccess());
    ASSERT_EQ(server.Requests().size(), 1u);
    const loopback::Request request = server.Requests()[0];
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.target, "/bucket/");
    EXPECT_EQ(request.body, c.body);
    // The io holds no upload source once the call returns, even after a body was sent.
    EXPECT_EQ(io.GetUploadSource(), nullptr);
  }
}

// A 204 with no body counts as success.
TEST_F(BucketOps, DeleteUsesTheDeleteVerb) {
  loopback::Server server({Fixed("204 No Content")});
  client.SetEndPoint(server.Endpoint());
  client.SetUsePathStyle(true);
  AWS_IO io;
  client.DeleteBucket("bucket", io);
  EXPECT_TRUE(io.RequestSuccess());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "DELETE");
}

// Over https a dotted bucket name is forced into the path even when virtual-host style is chosen.
// Over http it stays in the host, and an explicit path-style setting applies to every name.
TEST(BucketUrl, DottedBucketsOverHttpsGoPathStyle) {
  const struct {
    const char* protocol;
    bool path_style;
    const char* bucket;
    const char* url;
  } cases[] = {
      {"https://", false, "plain", "https://plain.s3.example.com/"},
      {"https://", false, "my.dotted", "https://s3.example.com/my.dotted/"},
      {"http://", false, "my.dotted", "http://my.dotted.s3.example.com/"},
      {"https://", true, "plain", "https://s3.example.com/plain/"},
  };
  for (const auto& c : cases) {
    AWS client("", "", "");
    client.SetProtocol(c.protocol);
    client.SetEndPoint("s3.example.com");
    client.SetUsePathStyle(c.path_style);
    EXPECT_EQ(client.GetBucketURL(c.bucket), c.url);
  }
}

// Endpoints given as IPv4 or bracketed IPv6 addresses always put the bucket in the path. A host
// name such as localhost still gets the bucket as a host prefix.
TEST(BucketUrl, IpAddressEndpointsGoPathStyle) {
  const struct {
    const char* endpoint;
    const char* url;
  } cases[] = {
      {"127.0.0.1:18480", "http://127.0.0.1:18480/plain/"},
      {"10.0.0.1", "http://10.0.0.1/plain/"},
      {"[::1]:9000", "http://[::1]:9000/plain/"},
      {"localhost:18480", "http://plain.localhost:18480/"},
  };
  for (const auto& c : cases) {
    AWS client("", "", "");
    client.SetProtocol("http://");
    client.SetEndPoint(c.endpoint);
    client.SetUsePathStyle(false);
    EXPECT_EQ(client.GetBucketURL("plain"), c.url);
  }
}

// The first reply fills the list and the second, a 403, must leave it as it was.
TEST_F(BucketOps, BucketListIsReplacedOnlyOnSuccess) {
  const std::string listing =
      "<ListAllMyBucketsResult><Owner><ID>o</ID></Owner><Buckets>"
      "<Bucket><Name>one</Name><CreationDate>2024-01-02T03:04:05.000Z</CreationDate></Bucket>"
      "<Bucket><Name>two</Name><CreationDate>2024-01-02T03:04:05Z</CreationDate></Bucket>"
      "</Buckets></ListAllMyBucketsResult>";
  loopback::Server server({Fixed("200 OK", listing), Fixed("403 Forbidden", "<Error/>")});
  client.SetEndPoint(server.Endpoint());
  // Starts with one default element, so appending instead of replacing would show three entries
  // rather than two. The CreationDate values come both with and without milliseconds.
  std::list<AWS_S3_Bucket> buckets(1);
  AWS_RESULT_DATA result;
  client.ListBuckets(buckets, result);
  ASSERT_EQ(buckets.size(), 2u);
  EXPECT_EQ(buckets.front().name, "one");
  EXPECT_EQ(server.Requests()[0].target, "/");
  client.ListBuckets(buckets, result);
  EXPECT_EQ(result.status_code, 403);
  EXPECT_EQ(buckets.size(), 2u);
}

// A service that ignores a sub-resource answers the plain bucket request: a
// listing is no configuration. An empty reply, like any text that is no
// well-formed XML, claims to be nothing else and is handed on as it came. The
// configuration itself is read in S3's namespace, here under a prefix.
TEST_F(BucketOps, SubresourceAnsweredWithAnotherDocumentFails) {
  // Each index gets three queued replies in turn: a bucket listing, an empty body, and that
  // sub-resource's own document.
  const std::string listing = ListPage({"a", "b"});
  for (size_t index = 0; index < S3_BUCKET_SUBRESOURCES.size(); ++index) {
    const char* root = S3_BUCKET_SUBRESOURCE_ROOTS[index];
    // Roots with no entry expect JSON, the policy case. Every other root is written under an "s3:"
    // prefix bound to S3's namespace, so the root is recognised by namespace rather than by its
    // literal spelling.
    const std::string own = root == nullptr
                                ? "{\"Version\":\"2012-10-17\"}"
                                : "<s3:" + std::string(root) +
                                      " xmlns:s3=\"http://s3.amazonaws.com/doc/2006-03-01/\"/>";
    loopback::Server server({Fixed("200 OK", listing), Fixed("200 OK", ""), Fixed("200 OK", own)});
    client.SetEndPoint(server.Endpoint());
    client.SetUsePathStyle(true);
    const std::string name = S3_BUCKET_SUBRESOURCES[index];
    AWS_RESULT_DATA result;
    client.GetBucketSubresource("bucket", index, result);
    // The listing is refused. The error names the sub-resource and the root it found,
    // ListBucketResult.
    EXPECT_EQ(result.GetErrorText(), "file_err:1465 - The service did not return the " + name +
                                         " configuration: it sent a ListBucketResult document.");
    // An empty body is not XML, so it is returned unchanged as a success.
    EXPECT_EQ(client.GetBucketSubresource("bucket", index, result), "");
    EXPECT_TRUE(result.RequestSuccess()) << name << ": " << result.GetErrorText();
    // The right document comes back byte for byte, declaration and prefix included.
    EXPECT_EQ(client.GetBucketSubresource("bucket", index, result), own);
    EXPECT_TRUE(result.RequestSuccess()) << name << ": " << result.GetErrorText();
  }
}

// moto writes the versioning, accelerate and notification configurations
// under the names of their requests: each is that configuration, shown as it
// came, and no other one.
TEST_F(BucketOps, ConfigurationsUnderMotosNamesRead) {
  // Each pair is an index whose configuration also arrives under a response-style root, plus a
  // root that belongs to another index in the set.
  const struct {
    size_t index;
    const char* root;
    const char* other;
  } cases[] = {{9, "GetBucketVersioningResponse", "GetBucketAccelerateConfigurationResponse"},
               {11, "GetBucketAccelerateConfigurationResponse", "GetBucketNotificationResponse"},
               {6, "GetBucketNotificationResponse", "GetBucketVersioningResponse"}};
  for (const auto& c : cases) {
    // The declaration and default namespace are part of the expected return value, which is
    // therefore the whole reply.
    const std::string own = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + std::string(c.root) +
                            " xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"/>";
    loopback::Server server(
        {Fixed("200 OK", own), Fixed("200 OK", "<" + std::string(c.other) + "/>")});
    client.SetEndPoint(server.Endpoint());
    client.SetUsePathStyle(true);
    AWS_RESULT_DATA result;
    EXPECT_EQ(client.GetBucketSubresource("bucket", c.index, result), own);
    EXPECT_TRUE(result.RequestSuccess()) << c.root << ": " << result.GetErrorText();
    // The second reply carries another index's root. It is named in the error, which shows each
    // response-style root is accepted only for its own sub-resource.
    client.GetBucketSubresource("bucket", c.index, result);
    EXPECT_EQ(result.GetErrorText(), "file_err:1465 - The service did not return the " +
                                         std::string(S3_BUCKET_SUBRESOURCES[c.index]) +
                                         " configuration: it sent a " + c.other + " document.");
  }
}
