#include <gtest/gtest.h>

#include "s3client/request_parts.hpp"
#include "s3client/request_services.hpp"

// The published Signature Version 2 examples of the S3 developer guide.
TEST(SignatureV2Test, PublishedExamples) {
  const std::string secret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
  const struct {
    const char* method;
    HeaderMap headers;
    const char* date;
    const char* resource;
    const char* signature;
  } cases[] = {
      {"GET",
       {},
       "Tue, 27 Mar 2007 19:36:42 +0000",
       "johnsmith/photos/puppy.jpg",
       "bWq2s1WEIj+Ydj0vQ697zp+IXMU="},
      {"PUT",
       {{"Content-Type", "image/jpeg"}},
       "Tue, 27 Mar 2007 21:15:45 +0000",
       "johnsmith/photos/puppy.jpg",
       "MyyxeRY7whkBe+bq8fHCL/2kKUg="},
  };
  for (const auto& c : cases) {
    const std::string text = BuildV2StringToSign(c.method, c.headers, c.date, c.resource);
    EXPECT_EQ(V2Signature(secret, text), c.signature) << text;
  }
}

// Names are lower-cased and then sorted: a name spelt "X-Amz-..." (as RGW's
// HEAD reply spells x-amz-storage-class) takes its place among the others.
TEST(SignatureV2Test, AmzHeadersAreLowerCasedAndSorted) {
  const HeaderMap headers{
      {"Content-MD5", "md5"},       {"X-Amz-Meta-B", "2"}, {"X-Amz-Storage-Class", "STANDARD"},
      {"x-amz-acl", "public-read"}, {"x-amz-meta-a", "1"}, {"x-amzfoo", "no"}};
  EXPECT_EQ(BuildV2StringToSign("PUT", headers, "DATE", "b/k"),
            "PUT\nmd5\n\nDATE\nx-amz-acl:public-read\nx-amz-meta-a:1\nx-amz-meta-b:2\n"
            "x-amz-storage-class:STANDARD\n/b/k");
}

// A header goes out under the name it is stored with: setmeta sends back the
// Content-Type of a HEAD reply as the reply spelled it. The service reads the
// header in any case, so the string to sign must too.
TEST(SignatureV2Test, ContentHeadersInAnyLetterCaseAreSigned) {
  for (const auto& [md5, type] :
       {std::pair<std::string, std::string>{"Content-MD5", "Content-Type"},
        {"content-md5", "content-type"},
        {"CONTENT-MD5", "CONTENT-TYPE"}}) {
    const HeaderMap headers{{md5, "md5"}, {type, "text/x-demo"}, {"x-amz-meta-a", "1"}};
    EXPECT_EQ(BuildV2StringToSign("PUT", headers, "DATE", "b/k"),
              "PUT\nmd5\ntext/x-demo\nDATE\nx-amz-meta-a:1\n/b/k")
        << type;
  }
}

TEST(RequestPartsTest, UrlPiecesForSigning) {
  const struct {
    const char* url;
    const char* host;
    const char* signed_host;
    const char* path;
  } cases[] = {
      {"https://b.s3.amazonaws.com/k%20x?acl", "b.s3.amazonaws.com", "b.s3.amazonaws.com",
       "/k%20x?acl"},
      {"http://127.0.0.1:8000/b/", "127.0.0.1", "127.0.0.1:8000", "/b/"},
      {"https://s3.example.com:443", "s3.example.com", "s3.example.com", "/"},
      {"http://h:80/a//b/../c", "h", "h", "/a//b/../c"},
  };
  for (const auto& c : cases) {
    const RequestUrlParts parts = SplitRequestUrl(c.url);
    EXPECT_EQ(parts.host, c.host) << c.url;
    EXPECT_EQ(parts.signed_host, c.signed_host) << c.url;
    EXPECT_EQ(parts.path_and_query, c.path) << c.url;
  }
}

TEST(RequestPartsTest, ProxyAuthorizationIsNeverShown) {
  EXPECT_EQ(MaskSecretHeaderLine("Proxy-Authorization: Basic dXNlcjpwYXNz\r\n"),
            "Proxy-Authorization: ***");
}

TEST(RequestPartsTest, DottedBucketHost) {
  EXPECT_TRUE(IsDottedBucketHost("my.bucket.s3.example.com", "s3.example.com"));
  EXPECT_FALSE(IsDottedBucketHost("bucket.s3.example.com", "s3.example.com"));
  EXPECT_FALSE(IsDottedBucketHost("s3.example.com", "s3.example.com"));
  EXPECT_EQ(BucketOfResource("Bucket/key/x?acl"), "Bucket");
  EXPECT_EQ(BucketOfResource(""), "");
}
