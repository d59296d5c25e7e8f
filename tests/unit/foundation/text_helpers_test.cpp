#include "foundation/text_helpers.hpp"
#include "foundation/endpoint_texts.hpp"
#include "foundation/size_format.hpp"
#include "foundation/text_lists.hpp"
#include "foundation/xml_scanner.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "selftest/endpoint_tables.hpp"
#include "selftest/header_date_protocol_tables.hpp"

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
  for (const CommaValueRow& row : CommaValueRows()) {
    EXPECT_EQ(ExtractValueFromCommaSeparatedString(row.text, row.key), row.result)
        << "row at line " << row.line;
  }
  EXPECT_EQ(ExtractValueFromCommaSeparatedString(L"ONGOING-REQUEST = \"true\"", L"ongoing-request"),
            L"true");
  EXPECT_EQ(ExtractValueFromCommaSeparatedString(L"a=1", L"("), L"");  // no valid expression
}

TEST(GetRegionFromEndPoint, Table) {
  for (const RegionRow& row : RegionRows()) {
    EXPECT_EQ(GetRegionFromEndPoint(row.host), row.region) << "row at line " << row.line;
  }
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

TEST(IsAmazonEndPoint, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"s3.amazonaws.com", true},
      {"S3.EU-WEST-1.AmazonAWS.com:443", true},
      {"s3.dualstack.us-east-2.amazonaws.com.", true},
      {"amazonaws.com", true},
      {"127.0.0.1:18480", false},
      {"[::1]:9000", false},
      {"storage.example.com", false},
      {"evilamazonaws.com", false},
      {"s3.amazonaws.com.example.net", false},
      {"s3.amazonaws.com:port", false},
      {"https://s3.amazonaws.com", false},
      {"", false},
  };
  for (const auto& [endpoint, amazon] : cases) {
    EXPECT_EQ(IsAmazonEndPoint(endpoint), amazon) << endpoint;
  }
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
  for (const ProtocolRow& row : ProtocolRows()) {
    EXPECT_EQ(NormalizeProtocol(row.input), row.result) << "row at line " << row.line;
  }
  EXPECT_EQ(NormalizeProtocol("  Http \t"), "http://");
  EXPECT_EQ(StripProtocolSeparator("https://"), "https");
}

TEST(RightString, LastCharacters) {
  EXPECT_EQ(RightString("abcdef", 3), "def");
  EXPECT_EQ(RightString("ab", 3), "ab");
  EXPECT_EQ(RightString("ab", 0), "");
}

}  // namespace
