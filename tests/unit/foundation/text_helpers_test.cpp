#include "foundation/text_helpers.hpp"
#include "foundation/endpoint_texts.hpp"
#include "foundation/size_format.hpp"
#include "foundation/text_lists.hpp"
#include "foundation/xml_scanner.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FindXMLElement, WalksRepeatedElements) {
  const std::string xml = "<R><Key>a</Key><Other>x</Other><Key>b&amp;</Key></R>";
  std::string value = "unchanged";
  std::size_t position = 0;
  ASSERT_TRUE(FindXMLElement(value, position, "Key", xml));
  EXPECT_EQ(value, "a");
  ASSERT_TRUE(FindXMLElement(value, position, "Key", xml));
  EXPECT_EQ(value, "b&amp;");
  EXPECT_FALSE(FindXMLElement(value, position, "Key", xml));
  EXPECT_EQ(value, "b&amp;");
  EXPECT_EQ(position, std::string::npos);
  // Once past the end, every later search fails too.
  EXPECT_FALSE(FindXMLElement(value, position, "R", xml));
}

TEST(FindXMLElement, MissingClosingTagTakesTheRest) {
  std::string value;
  std::size_t position = 0;
  ASSERT_TRUE(FindXMLElement(value, position, "Key", "<Key>open end"));
  EXPECT_EQ(value, "open end");
  EXPECT_EQ(position, 13u);
  position = 0;
  EXPECT_FALSE(FindXMLElement(value, position, "key", "<Key>x</Key>"));  // case matters
}

TEST(FormatSize, Table) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0B"},
      {1023, "1023B"},
      {1024, "1024B"},
      {1536, "1.5KB"},
      {2047, "2KB"},
      {1048576, "1024KB"},
      {1048577, "1MB"},
      {123456789, "117.74MB"},
      {1073741824, "1024MB"},
      {1073741825, "1GB"},
      {5368709120 + 536870912, "5.5GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSize(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(FormatSizeWithBytes(1536), "1.5KB = 1536B");
  EXPECT_EQ(FormatSizeWithBytes(1023), "1023B");
  EXPECT_EQ(UInt64ToString(18446744073709551615ull), "18446744073709551615");
}

TEST(SplitString, DropsEmptyPiecesAndTrims) {
  std::vector<std::string> list = {"stale"};
  SplitString("a,,b", list, ",", false);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
  SplitString("a, ,b", list, ",", true);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "", "b"}));
  SplitString(" x ;y\tz ", list, ";\t", true);
  EXPECT_EQ(list, (std::vector<std::string>{"x", "y", "z"}));
  SplitString(",,", list, ",", true);
  EXPECT_TRUE(list.empty());
}

TEST(ListToBraceString, QuotesEveryItem) {
  std::string text = "stale";
  ListToBraceString({"a", "b", "c"}, text);
  EXPECT_EQ(text, "{\"a\",\"b\",\"c\"}");
  ListToBraceString({}, text);
  EXPECT_EQ(text, "");
}

TEST(ExtractValueFromCommaSeparatedString, Table) {
  struct Case {
    const wchar_t* text;
    const wchar_t* key;
    const wchar_t* result;
  };
  const Case cases[] = {
      {L"expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"expiry-date",
       L"Fri, 23 Dec 2012 00:00:00 GMT"},
      {L"x-amz-restore: ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"",
       L"expiry-date", L"Fri, 23 Dec 2012 00:00:00 GMT"},
      {L" ongoing-request=\"false\",expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"expiry-date",
       L"Fri, 23 Dec 2012 00:00:00 GMT"},
      {L",,,,, , ongoing-request=\"false\",expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\", "
       L"expiry-date",
       L"expiry-date", L"Fri, 23 Dec 2012 00:00:00 GMT"},
      {L"", L"expiry-date", L""},
      {L"", L"", L""},
      {L"expiry-date", L"", L""},
      {L"expiry-date", L"expiry-date", L""},
      {L"ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"",
       L"ongoing-request", L"false"},
      {L"ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"not-existing",
       L""},
      {L"ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"ongoing-",
       L""},
      {L"ongoing-request=,expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"ongoing-request", L""},
      {L"ONGOING-REQUEST = \"true\"", L"ongoing-request", L"true"},
      {L"a=1", L"(", L""},  // no valid expression
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractValueFromCommaSeparatedString(c.text, c.key), c.result) << c.text;
  }
}

TEST(GetRegionFromEndPoint, Table) {
  struct Case {
    const char* host;
    const char* region;
  };
  const Case cases[] = {
      {"", ""},
      {".", ""},
      {"..", ""},
      {"...", ""},
      {"....", ""},
      {"s3.amazonaws.com", ""},
      {"s3-fips.us-east-2.amazonaws.com", "us-east-2"},
      {"account-id.s3-control.us-east-2.amazonaws.com ", "us-east-2"},
      {"s3-accesspoint-fips.dualstack.us-east-2.amazonaws.com", "us-east-2"},
      {"s3-accesspoint-fips.dualstack.us-east-2.amazonaws", "dualstack"},
      {"s3.us-west-1.amazonaws.com", "us-west-1"},
      {"s3.ap-northeast-3.amazonaws.com", "ap-northeast-3"},
      {"s3.ap-southeast-2.amazonaws.com", "ap-southeast-2"},
      {"s3-accesspoint.eu-west-3.amazonaws.com", "eu-west-3"},
      {"s3-website.cn-northwest-1.amazonaws.com.cn", "amazonaws"},
      {"s3.us-west-001.backblazeb2.com", "us-west-001"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetRegionFromEndPoint(c.host), c.region) << c.host;
}

TEST(IsIpAddressEndPoint, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"127.0.0.1", true},
      {"127.0.0.1:18480", true},
      {"10.1.2.3:80/", true},
      {"[::1]", true},
      {"[::1]:9000", true},
      {"[fe80::1%eth0]:9000", true},
      {"::1", true},
      {"s3.amazonaws.com", false},
      {"localhost:8000", false},
      {"s3.1.2.3.example.com", false},
      {"1.2.3", false},
      {"256.1.1.1", false},
      {"127.0.0.1:port", false},
      {"[::1]x", false},
      {"[::1", false},
      {"", false},
  };
  for (const auto& [endpoint, ip] : cases) EXPECT_EQ(IsIpAddressEndPoint(endpoint), ip) << endpoint;
}

TEST(GetRegionFromAuthError, ReadsTheExpectedRegion) {
  EXPECT_EQ(GetRegionFromAuthError("The authorization header is malformed; the region "
                                   "'us-east-1' is wrong; expecting 'eu-west-1'"),
            "eu-west-1");
  EXPECT_EQ(GetRegionFromAuthError("the AUTHORIZATION header is malformed; the region 'a' is "
                                   "wrong; expecting 'b'"),
            "b");
  EXPECT_EQ(GetRegionFromAuthError("Access Denied"), "");
}

TEST(NormalizeProtocol, Table) {
  struct Case {
    const char* input;
    const char* result;
  };
  const Case cases[] = {
      {"http", "http://"},    {"https", "https://"},    {"HTTPS", "https://"},
      {"HTTPS:", "https://"}, {"HTTPS://", "https://"}, {"http://", "http://"},
      {"http:/", "http://"},  {"https://", "https://"}, {"  Http \t", "http://"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeProtocol(c.input), c.result) << c.input;
  EXPECT_EQ(StripProtocolSeparator("https://"), "https");
}

TEST(RightString, LastCharacters) {
  EXPECT_EQ(RightString("abcdef", 3), "def");
  EXPECT_EQ(RightString("ab", 3), "ab");
  EXPECT_EQ(RightString("ab", 0), "");
}

}  // namespace
