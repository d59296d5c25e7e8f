#include "foundation/time_texts.hpp"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdlib>

#include "selftest/header_date_protocol_tables.hpp"

namespace pt = boost::posix_time;

namespace {

TEST(HTTPDate, ReadAndWrittenBack) {
  for (const HttpDateRow& row : HttpDateRows()) {
    const pt::ptime time = HTTP_Date_2_PTime(row.read);
    if (row.written == nullptr) {
      EXPECT_TRUE(time.is_not_a_date_time()) << "row at line " << row.line;
    } else {
      EXPECT_EQ(PTime_2_HTTP_Date(time), row.written) << "row at line " << row.line;
    }
  }
  EXPECT_EQ(PTime_2_HTTP_Date(HTTP_Date_2_PTime("Sun, 31 Feb 2012 00:00:00 GMT")),
            "not-a-date-time");
  EXPECT_EQ(PTime_2_HTTP_Date(HTTP_Date_2_PTime("garbage")), "not-a-date-time");
  EXPECT_EQ(PTime_2_HTTP_Date(HTTP_Date_2_PTime("07 Sep 2002 00:00:01 GMT")), "not-a-date-time");
}

TEST(HTTPDate, FromCalendarSeconds) {
  EXPECT_EQ(TimeT_2_HTTP_Date(0), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(TimeT_2_HTTP_Date(1356261071), "Sun, 23 Dec 2012 11:11:11 GMT");
  EXPECT_EQ(TimeT_2_HTTP_Date(-1), "Wed, 31 Dec 1969 23:59:59 GMT");
}

TEST(ISO8601, ReadsReplyTimes) {
  const pt::ptime expected(boost::gregorian::date(2012, 12, 23), pt::time_duration(11, 20, 11));
  EXPECT_EQ(ISO8601_2_PTime("2012-12-23T11:20:11.000Z"), expected);
  EXPECT_EQ(ISO8601_2_PTime("2012-12-23T11:20:11.5Z"), expected);
  EXPECT_EQ(ISO8601Z_2_PTime("2012-12-23T11:20:11Z"), expected);
  EXPECT_EQ(ISO8601Z_2_PTime("2012-12-23T11:20:11.000Z"), expected);
  // Times without a fraction read as well.
  EXPECT_EQ(ISO8601_2_PTime("2012-12-23T11:20:11Z"), expected);
  EXPECT_EQ(ISO8601_2_PTime("2012-12-23T11:20:11"), expected);
  for (const char* bad : {"", "Z", ".000Z", "2012-12-23T11:20:11+01:00", "x.000Z",
                          "2012-13-45T99:99:99.0Z", "not a time.at all"}) {
    EXPECT_TRUE(ISO8601_2_PTime(bad).is_not_a_date_time()) << bad;
  }
  EXPECT_TRUE(ISO8601Z_2_PTime("").is_not_a_date_time());
}

TEST(PTimeToString, BlankBetweenDateAndTime) {
  const pt::ptime time(boost::gregorian::date(2012, 12, 23), pt::time_duration(11, 11, 11));
  EXPECT_EQ(PTime_2_String(time), "2012-12-23 11:11:11");
  EXPECT_EQ(PTime_2_String(pt::ptime(pt::not_a_date_time)), "-");
  EXPECT_EQ(PTimeUTC_2_LocalString(pt::ptime(pt::not_a_date_time)), "-");
}

TEST(PTimeToString, LocalTimeFollowsTheZone) {
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "UTC-2", 1);
  tzset();
  const pt::ptime time(boost::gregorian::date(2012, 12, 23), pt::time_duration(23, 0, 0));
  EXPECT_EQ(PTimeUTC_2_LocalString(time), "2012-12-24 01:00:00");
  // Times before 1970 convert too.
  const pt::ptime old(boost::gregorian::date(1930, 1, 1), pt::time_duration(3, 9, 5));
  EXPECT_EQ(PTimeUTC_2_LocalString(old), "1930-01-01 05:09:05");
  if (old_tz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(FormatElapsedTime, HoursMinutesSeconds) {
  EXPECT_EQ(FormatElapsedTime((3600 + 2 * 60 + 3) * 1000), "1h 02m 03s");
  EXPECT_EQ(FormatElapsedTime(25 * 3600 * 1000), "25h 00m 00s");
  EXPECT_EQ(FormatElapsedTime(999), "0h 00m 00s");
  EXPECT_EQ(FormatElapsedTime(0xFFFFFFFFu), "1193h 02m 47s");
}

TEST(RoundDownToMultiple, IntegerSteps) {
  EXPECT_EQ(RoundDownToMultiple(1234, 100), 1200u);
  EXPECT_EQ(RoundDownToMultiple(1234, 0), 1234u);
  EXPECT_EQ(RoundDownToMultiple(99, 100), 0u);
}

}  // namespace
