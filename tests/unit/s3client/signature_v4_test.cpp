/*
 * Tests the AWSV4 signing code: HMAC-SHA256 in hex against table rows, and whole Authorization
 * headers against the published suite rows. It also reads the canonical request and the string to
 * sign through the optional out-parameters of calculate_signature_header. CanonicalRequest and
 * Line pick out one line of those texts, so each case checks a single piece: method, URI, query,
 * header lines or payload hash. It further checks that dates come out in UTC whatever TZ says, and
 * that malformed input yields an error text instead of an Authorization header.
 */
#include "s3client/signature_v4.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "selftest/hash_signature_tables.hpp"

namespace {

using Headers = std::vector<std::string>;

// Published example credentials (documentation examples, not real keys).
const std::string kSuiteKeyId = "AKIDEXAMPLE";
const std::string kSuiteSecret = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
const AWSV4::RequestTime k20110909 = 1315611360;  // 2011-09-09 23:36:00 UTC
const std::string kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(SignatureV4, HmacSha256) {
  for (const HmacRow& row : HmacRows()) {
    const std::string text_key = AWSV4::hmac_sha256_base16(row.key, row.message);
    // A row without an expected text checks instead that the string-key overload agrees with the
    // pointer-and-length overload on the same key bytes.
    if (row.expected != nullptr) {
      EXPECT_EQ(text_key, row.expected) << "row at line " << row.line;
    } else {
      EXPECT_EQ(text_key,
                AWSV4::hmac_sha256_base16(reinterpret_cast<const unsigned char*>(row.key.data()),
                                          row.key_length, row.message))
          << "row at line " << row.line;
    }
  }
}

// The S3 and IAM examples and cases of the published test suite.
TEST(SignatureV4, PublishedExamplesAndTestSuiteCases) {
  for (const SignatureRow& row : SignatureRows()) {
    EXPECT_EQ(AWSV4::calculate_signature_header(row.time, row.secret, row.key_id, row.region,
                                                row.service, AWSV4::STRING_TO_SIGN_ALGO_SHA256,
                                                row.method, row.uri, row.headers, row.payload),
              row.expected)
        << "row at line " << row.line;
  }
  // This ties the fixed time used by the tests below to the suite row whose results are known.
  EXPECT_EQ(SignatureRows()[2].time, k20110909);
}

// The canonical request of a request with the given pieces.
std::string CanonicalRequest(const std::string& service, const std::string& uri,
                             const Headers& headers = {"host:h"}, const std::string& method = "GET",
                             const std::string& payloadHash = "") {
  // The payload is empty and the given hash is passed through. The canonical request text arrives
  // through the out pointer, and the returned header is ignored.
  std::string request;
  AWSV4::calculate_signature_header(k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", service,
                                    AWSV4::STRING_TO_SIGN_ALGO_SHA256, method, uri, headers, "",
                                    payloadHash, &request);
  return request;
}

// Returns the zero-based index-th line without its newline; for example, Line("a\nb\nc", 1) gives
// "b".
std::string Line(const std::string& text, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// The host service normalizes paths, removing dot segments and doubled slashes, while s3 keeps
// every segment. s3 does upper-case percent escapes and turns %7E into "~". Only the path of a
// full URL is used, its query is dropped, and an empty path becomes "/".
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

// A name without a value gets "=", values are re-encoded ("/" becomes %2F, "+" becomes %2B) and
// pairs are sorted. "a-b=1" comes before "a=2" because '-' sorts before '='. A trailing "&" adds
// nothing, but "&&" adds an empty "=" pair that sorts first.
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

// Names are lower-cased, values trimmed, and a run of blanks inside a value shrinks to one
// character; for example, "  a   b\t \tc  " gives "a b\tc". Values of a repeated name are joined
// in sorted order ("b,a" plus "c" gives "a,b,c"), but a single value is never reordered.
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

  // The string to sign comes through the second out-parameter; its first three lines are the
  // algorithm, the request time and the date/region/service scope.
  std::string toSign;
  AWSV4::calculate_signature_header(k20110909, kSuiteSecret, kSuiteKeyId, "eu-west-1", "s3",
                                    AWSV4::STRING_TO_SIGN_ALGO_SHA256, "GET", "/", {"host:h"}, "",
                                    "", nullptr, &toSign);
  EXPECT_EQ(Line(toSign, 0), "AWS4-HMAC-SHA256");
  EXPECT_EQ(Line(toSign, 1), "20110909T233600Z");
  EXPECT_EQ(Line(toSign, 2), "20110909/eu-west-1/s3/aws4_request");
}

// At UTC+14 the fixed time falls on the next local day, so a local-time conversion would change
// both strings. TZ is restored afterwards so later tests see the zone they started with.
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

// With no headers at all the exact error text is returned. A bad query escape, a bad path escape
// or an unclosed IPv6 host only has to yield something other than an Authorization header.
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
