/*
 * Tests the helpers over HeaderMap: lookups, setting and removing headers by exact name or
 * ignoring case (the last bool argument), and reading a value as an unsigned 64-bit number or an
 * HTTP date. Each test checks both what a helper returns and what the map holds afterwards.
 */
#include "s3client/header_map.hpp"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

TEST(HeaderMapTest, ExactAndCaseInsensitiveLookups) {
  HeaderMap headers{{"Content-Type", "text/plain"}, {"x-amz-meta-a", "1"}};
  // With case ignored off, "content-type" misses "Content-Type", so the given default "none" comes
  // back.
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
  // Ignoring case, the value is overwritten under the spelling already stored, so the map keeps
  // one key.
  SetHeader(headers, "content-type", "b", true);
  EXPECT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers.at("Content-Type"), "b");
  SetHeader(headers, "content-type", "c", false);  // exact: a second key
  EXPECT_EQ(headers.size(), 2u);
  EXPECT_TRUE(RemoveHeader(headers, "CONTENT-TYPE", true));
  // The case-ignoring remove erased "Content-Type"; the exact remove then finds no "CONTENT-TYPE",
  // because the key left is "content-type" from the exact set.
  EXPECT_FALSE(RemoveHeader(headers, "CONTENT-TYPE", false));
  EXPECT_EQ(headers.size(), 1u);
}

// "0x10" reads as hexadecimal 16, the largest uint64 value is accepted, and non-digits or an empty
// value return false.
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
    EXPECT_EQ(GetHeaderUInt64(headers, "Content-Length", value, false), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // An exact lookup of "Content-Length" misses a key stored in lower case; ignoring case finds it.
  const HeaderMap lower{{"content-length", "1"}};
  uint64_t value = 0;
  EXPECT_FALSE(GetHeaderUInt64(lower, "Content-Length", value, false));
  EXPECT_TRUE(GetHeaderUInt64(lower, "Content-Length", value, true));
  EXPECT_EQ(value, 1u);
}

TEST(HeaderMapTest, TimeIsReadAsAnHttpDate) {
  const HeaderMap headers{{"Last-Modified", "Wed, 12 Oct 2009 17:50:00 GMT"}, {"Date", "junk"}};
  boost::posix_time::ptime time;
  EXPECT_TRUE(GetHeaderTime(headers, "Last-Modified", time, false));
  EXPECT_EQ(boost::posix_time::to_iso_extended_string(time), "2009-10-12T17:50:00");
  // A value that is not a date still returns true and sets the time to not-a-date-time, so a
  // caller must test is_not_a_date_time rather than the return alone.
  EXPECT_TRUE(GetHeaderTime(headers, "Date", time, false));
  EXPECT_TRUE(time.is_not_a_date_time());
  EXPECT_FALSE(GetHeaderTime(headers, "last-modified", time, false));
  EXPECT_TRUE(GetHeaderTime(headers, "last-modified", time, true));
  EXPECT_EQ(boost::posix_time::to_iso_extended_string(time), "2009-10-12T17:50:00");
}

TEST(HeaderMapTest, RemoveInAnyCaseErasesEverySpelling) {
  HeaderMap headers{{"Date", "1"}, {"date", "2"}, {"DATE", "3"}, {"Dates", "4"}};
  // Returns the count erased: the three spellings of "date" go, while "Dates" is another name and
  // stays.
  EXPECT_EQ(RemoveHeaderInAnyCase(headers, "date"), 3u);
  EXPECT_EQ(headers, (HeaderMap{{"Dates", "4"}}));
  EXPECT_EQ(RemoveHeaderInAnyCase(headers, "date"), 0u);
}
