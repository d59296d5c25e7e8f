#include "s3client/signature_v4.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Headers = std::vector<std::string>;

// Published example credentials (documentation examples, not real keys).
const std::string kS3ExampleKeyId = "AKIAIOSFODNN7EXAMPLE";
const std::string kS3ExampleSecret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
const std::string kSuiteKeyId = "AKIDEXAMPLE";
const std::string kSuiteSecret = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
const AWSV4::RequestTime k20130524 = 1369353600;  // 2013-05-24 00:00:00 UTC
const AWSV4::RequestTime k20110909 = 1315611360;  // 2011-09-09 23:36:00 UTC
const std::string kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(SignatureV4, HmacSha256PublishedValues) {
  const std::string key20(20, '\x0b');
  const std::string keyAA(20, '\xaa');
  const std::string data50(50, '\xdd');
  EXPECT_EQ(AWSV4::hmac_sha256_base16("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(AWSV4::hmac_sha256_base16(key20, "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(AWSV4::hmac_sha256_base16(keyAA, data50),
            "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe");
}

TEST(SignatureV4, HmacKeyFormsAgree) {
  const struct {
    std::string key;
    std::string data;
  } cases[] = {
      {"Jefe", "what do ya want for nothing?"},
      {"ABC", "OK1"},
      {"01234567890123456789012345678901234567890123456789", "OK1--"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AWSV4::hmac_sha256_base16(c.key, c.data),
              AWSV4::hmac_sha256_base16(reinterpret_cast<const unsigned char*>(c.key.data()),
                                        c.key.size(), c.data))
        << c.key;
  }
}

std::string Expected(const std::string& keyId, const std::string& scope,
                     const std::string& signedHeaders, const std::string& signature) {
  return "Authorization: AWS4-HMAC-SHA256 Credential=" + keyId + "/" + scope +
         ", SignedHeaders=" + signedHeaders + ", Signature=" + signature;
}

TEST(SignatureV4, S3GetObjectExample) {
  const Headers headers = {"Host: examplebucket.s3.amazonaws.com", "Range: bytes=0-9",
                           "x-amz-content-sha256:" + kEmptySha256, "x-amz-date: 20130524T000000Z"};
  EXPECT_EQ(AWSV4::calculate_signature_header(k20130524, kS3ExampleSecret, kS3ExampleKeyId,
                                              "us-east-1", "s3", AWSV4::STRING_TO_SIGN_ALGO_SHA256,
                                              "GET", "/test.txt", headers, ""),
            Expected(kS3ExampleKeyId, "20130524/us-east-1/s3/aws4_request",
                     "host;range;x-amz-content-sha256;x-amz-date",
                     "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"));
}

TEST(SignatureV4, IamListUsersExample) {
  const Headers headers = {"host: iam.amazonaws.com",
                           "Content-type: application/x-www-form-urlencoded; charset=utf-8",
                           "x-amz-date: 20110909T233600Z"};
  EXPECT_EQ(
      AWSV4::calculate_signature_header(k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "iam",
                                        AWSV4::STRING_TO_SIGN_ALGO_SHA256, "POST",
                                        "https://iam.amazonaws.com", headers,
                                        "Action=ListUsers&Version=2010-05-08"),
      Expected(kSuiteKeyId, "20110909/us-east-1/iam/aws4_request", "content-type;host;x-amz-date",
               "ced6826de92d2bdeed8f846f0bf508e8559e98e4b0199114b84c54174deb456c"));
}

// Cases of the published test suite (service "host"); the signatures not
// published there were computed independently from the canonical requests.
TEST(SignatureV4, TestSuiteCases) {
  const struct {
    const char* name;
    const char* method;
    const char* uri;
    bool blankAfterHostColon;
    Headers more;
    const char* signedHeaders;
    const char* signature;
  } cases[] = {
      {"get-vanilla",
       "GET",
       "/",
       true,
       {},
       "date;host",
       "b27ccfbfa7df52a200ff74193ca6e32d4b48b8856fab7ebf1c595d0670a7e470"},
      {"get-slash-pointless-dot",
       "GET",
       "/./foo",
       true,
       {},
       "date;host",
       "910e4d6c9abafaf87898e1eb4c929135782ea25bb0279703146455745391e63a"},
      {"get-header-key-duplicate",
       "POST",
       "/",
       true,
       {"ZOO:zoobar", "zoo:foobar", "zoo:zoobar"},
       "date;host;zoo",
       "54afcaaf45b331f81cd2edb974f7b824ff4dd594cbbaa945ed636b48477368ed"},
      {"get-header-value-order",
       "POST",
       "/",
       true,
       {"p:z", "p:a", "p:p", "p:a"},
       "date;host;p",
       "d2973954263943b11624a11d1c963ca81fb274169c7868b2858c04f083199e3d"},
      {"get-header-value-trim",
       "POST",
       "/",
       true,
       {"p: phfft "},
       "date;host;p",
       "debf546796015d6f6ded8626f5ce98597c33b47b9164cf6b17b4642036fcb592"},
      {"get-relative",
       "GET",
       "/foo/..",
       true,
       {},
       "date;host",
       "b27ccfbfa7df52a200ff74193ca6e32d4b48b8856fab7ebf1c595d0670a7e470"},
      {"post-vanilla",
       "POST",
       "/",
       false,
       {},
       "date;host",
       "22902d79e148b64e7571c3565769328423fe276eae4b26f83afceda9e767f726"},
      {"post-header-key-case",
       "POST",
       "/",
       false,
       {"ZOO:zoobar"},
       "date;host;zoo",
       "b7a95a52518abbca0964a999a880429ab734f35ebbf1235bd79a5de87756dc4a"},
      {"post-header-value-case",
       "POST",
       "/",
       false,
       {"zoo:ZOOBAR"},
       "date;host;zoo",
       "273313af9d0c265c531e11db70bbd653f3ba074c1009239e8559d3987039cad7"},
  };
  for (const auto& c : cases) {
    Headers headers = {"Date:Mon, 09 Sep 2011 23:36:00 GMT",
                       c.blankAfterHostColon ? "host: host.foo.com" : "host:host.foo.com"};
    headers.insert(headers.end(), c.more.begin(), c.more.end());
    EXPECT_EQ(
        AWSV4::calculate_signature_header(k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host",
                                          AWSV4::STRING_TO_SIGN_ALGO_SHA256, c.method, c.uri,
                                          headers, ""),
        Expected(kSuiteKeyId, "20110909/us-east-1/host/aws4_request", c.signedHeaders, c.signature))
        << c.name;
  }
}

// The canonical request of a request with the given pieces.
std::string CanonicalRequest(const std::string& service, const std::string& uri,
                             const Headers& headers = {"host:h"}, const std::string& method = "GET",
                             const std::string& payloadHash = "") {
  std::string request;
  AWSV4::calculate_signature_header(k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", service,
                                    AWSV4::STRING_TO_SIGN_ALGO_SHA256, method, uri, headers, "",
                                    payloadHash, &request);
  return request;
}

std::string Line(const std::string& text, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(SignatureV4, CanonicalUri) {
  const struct {
    const char* service;
    const char* uri;
    const char* expected;
  } cases[] = {
      {"host", "https://example.com", "/"},
      {"host", "/", "/"},
      {"host", "/./foo", "/foo"},
      {"host", "/foo/..", "/"},
      {"host", "/a//b/", "/a/b/"},
      {"s3", "https://example.com", "/"},
      {"s3", "/bkt/a%20b%2bc/%7Ex", "/bkt/a%20b%2Bc/~x"},
      {"s3", "/bkt/key%C3%A9", "/bkt/key%C3%A9"},
      // S3 keys are signed as they are: no segment is dropped or resolved.
      {"s3", "/bkt/a//b", "/bkt/a//b"},
      {"s3", "/bkt/./x/../y", "/bkt/./x/../y"},
      {"s3", "//key-with-leading-slash", "//key-with-leading-slash"},
      {"s3", "http://127.0.0.1:18480/bkt/a//b?acl", "/bkt/a//b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Line(CanonicalRequest(c.service, c.uri), 1), c.expected) << c.service << c.uri;
  }
}

TEST(SignatureV4, CanonicalQuery) {
  const struct {
    const char* uri;
    const char* expected;
  } cases[] = {
      {"/b", ""},
      {"/b?acl", "acl="},
      {"/b?versions&prefix=a%2Fb&delimiter=/", "delimiter=%2F&prefix=a%2Fb&versions="},
      {"/b?x=a+b%2a", "x=a%2Bb%2A"},
      {"/b?a=2&a-b=1", "a-b=1&a=2"},
      {"/b?uploads&", "uploads="},
      {"/b?a=1&&b=2", "=&a=1&b=2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Line(CanonicalRequest("s3", c.uri), 2), c.expected) << c.uri;
}

TEST(SignatureV4, CanonicalHeaders) {
  const struct {
    Headers headers;
    const char* lines;
    const char* signedHeaders;
  } cases[] = {
      {{"host:h", "p: phfft "}, "host:h\np:phfft\n", "host;p"},
      {{"host:h", "p:phfft"}, "host:h\np:phfft\n", "host;p"},
      {{"host:h", "X-A:  a   b\t \tc  "}, "host:h\nx-a:a b\tc\n", "host;x-a"},
      // Empty values are signed as empty headers; a line without ":" too.
      {{"host:h", "x-amz-meta-empty:"}, "host:h\nx-amz-meta-empty:\n", "host;x-amz-meta-empty"},
      {{"host:h", "novalue"}, "host:h\nnovalue:\n", "host;novalue"},
      {{"host:h", "v:b,a", "v:c"}, "host:h\nv:a,b,c\n", "host;v"},
      {{"host:h", "v:b,a"}, "host:h\nv:b,a\n", "host;v"},
      {{"Host: 127.0.0.1:18480", "x-amz-date:20110909T233600Z"},
       "host:127.0.0.1:18480\nx-amz-date:20110909T233600Z\n",
       "host;x-amz-date"},
  };
  for (const auto& c : cases) {
    const AWSV4::HeaderMap map = AWSV4::canonicalize_headers(c.headers);
    EXPECT_EQ(AWSV4::map_headers_string(map), c.lines);
    EXPECT_EQ(AWSV4::map_signed_headers(map), c.signedHeaders);
  }
}

TEST(SignatureV4, MethodPayloadHashAndScope) {
  const std::string request = CanonicalRequest("s3", "/b", {"host:h"}, "put");
  EXPECT_EQ(Line(request, 0), "PUT");
  EXPECT_EQ(Line(request, 6), kEmptySha256);
  const std::string given(64, 'a');
  EXPECT_EQ(Line(CanonicalRequest("s3", "/b", {"host:h"}, "GET", given), 6), given);

  std::string toSign;
  AWSV4::calculate_signature_header(k20110909, kSuiteSecret, kSuiteKeyId, "eu-west-1", "s3",
                                    AWSV4::STRING_TO_SIGN_ALGO_SHA256, "GET", "/", {"host:h"}, "",
                                    "", nullptr, &toSign);
  EXPECT_EQ(Line(toSign, 0), "AWS4-HMAC-SHA256");
  EXPECT_EQ(Line(toSign, 1), "20110909T233600Z");
  EXPECT_EQ(Line(toSign, 2), "20110909/eu-west-1/s3/aws4_request");
}

TEST(SignatureV4, DatesAreUtcWhateverTheLocalZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  ::setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: another calendar day
  ::tzset();
  EXPECT_EQ(AWSV4::ISO8601_date(k20110909), "20110909T233600Z");
  EXPECT_EQ(AWSV4::utc_yyyymmdd(k20110909), "20110909");
  if (old) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(SignatureV4, BadInputGivesAnErrorTextNotAHeader) {
  const auto sign = [](const std::string& uri, const Headers& headers) {
    return AWSV4::calculate_signature_header(k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1",
                                             "s3", AWSV4::STRING_TO_SIGN_ALGO_SHA256, "GET", uri,
                                             headers, "");
  };
  EXPECT_EQ(sign("/b", {}), "request headers are malformed");
  EXPECT_FALSE(sign("/b?x=%zz", {"host:h"}).starts_with("Authorization:"));
  EXPECT_FALSE(sign("/b%z", {"host:h"}).starts_with("Authorization:"));
  EXPECT_FALSE(sign("http://[::1", {"host:h"}).starts_with("Authorization:"));
}

}  // namespace
