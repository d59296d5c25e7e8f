#include "s3client/header_map.hpp"

#include <gtest/gtest.h>

TEST(HeaderMapTest, ExactAndCaseInsensitiveLookups) {
  HeaderMap headers{{"Content-Type", "text/plain"}, {"x-amz-meta-a", "1"}};
  EXPECT_EQ(GetHeaderValue(headers, "content-type", "none", false), "none");
  EXPECT_EQ(GetHeaderValue(headers, "content-type", "none", true), "text/plain");
  EXPECT_EQ(FindHeaderNoCase(headers, "X-AMZ-META-A")->second, "1");
  EXPECT_EQ(FindHeaderNoCase(headers, "missing"), headers.end());
  std::string value;
  EXPECT_FALSE(GetHeaderInto(headers, "X-Amz-Meta-A", value, false));
  EXPECT_TRUE(GetHeaderInto(headers, "X-Amz-Meta-A", value, true));
  EXPECT_EQ(value, "1");
}

TEST(HeaderMapTest, SetKeepsTheStoredNameAndRemoveErases) {
  HeaderMap headers{{"Content-Type", "a"}};
  SetHeader(headers, "content-type", "b", true);
  EXPECT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers.at("Content-Type"), "b");
  SetHeader(headers, "content-type", "c", false);  // exact: a second key
  EXPECT_EQ(headers.size(), 2u);
  EXPECT_TRUE(RemoveHeader(headers, "CONTENT-TYPE", true));
  EXPECT_FALSE(RemoveHeader(headers, "CONTENT-TYPE", false));
  EXPECT_EQ(headers.size(), 1u);
}

TEST(HeaderMapTest, UInt64TakesTheBaseFromThePrefix) {
  const struct {
    const char* text;
    bool ok;
    uint64_t value;
  } cases[] = {{"5000000000", true, 5000000000ULL},
               {"0x10", true, 16},
               {"18446744073709551615", true, 18446744073709551615ULL},
               {"abc", false, 0},
               {"", false, 0}};
  for (const auto& c : cases) {
    HeaderMap headers{{"Content-Length", c.text}};
    uint64_t value = 0;
    EXPECT_EQ(GetHeaderUInt64(headers, "Content-Length", value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  uint64_t value = 0;
  EXPECT_FALSE(GetHeaderUInt64(HeaderMap{{"content-length", "1"}}, "Content-Length", value));
}
