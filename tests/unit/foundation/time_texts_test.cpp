#include "foundation/time_texts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "selftest/header_date_protocol_tables.hpp"

namespace pt = boost::posix_time;
using namespace std::string_view_literals;

namespace {

// What the date reader makes of texts beyond the test command's rows: the
// reader's own rules (Boost's facet with "%a, %d %b %Y %H:%M:%S GMT"), kept
// exactly, odd corners included, because headers of every service go
// through it. "written" is the time read, written back; nullptr: refused.
struct DateForm {
  std::string_view text;
  const char* written;
};

// clang-format off
const DateForm kDateForms[] = {
  // Service forms, the weekday not checked.
  {"Mon, 03 Dec 2012 01:02:03 GMT", "Mon, 03 Dec 2012 01:02:03 GMT"},
  {"Mon, 23 Dec 2012 11:11:11 GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Wed, 29 Feb 2012 00:00:00 GMT", "Wed, 29 Feb 2012 00:00:00 GMT"},
  {"sun, 23 dec 2012 11:11:11 gmt", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 DEC 2012 11:11:11 GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  // Blanks before are skipped, anything after the seconds is not read.
  {" Sun, 23 Dec 2012 11:11:11 GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"\t\n Sun, 23 Dec 2012 11:11:11 GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun,  23 Dec 2012 11:11:11 GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11 GMT ", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11 GMT\r\n", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11 GMT extra", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11 GMT\0x"sv, "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11 UTC", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11 +0000", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11.5 GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 23 Dec 2012 11:11:11.999999 GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  // Fields read by width, not by their separators.
  {"Sun, 23 Dece 2012 11:11:11 GMT", "Sun, 23 Dec 2012 11:11:11 GMT"},
  {"Sun, 023 Dec 2012 11:11:11 GMT", "Sun, 02 Dec 2012 11:11:11 GMT"},
  {"Sun, 123 Dec 2012 11:11:11 GMT", "Wed, 12 Dec 2012 11:11:11 GMT"},
  // Times of day out of range carry over; missing fields count as 0, and a
  // missing date part as the library's first day (1 January 1400).
  {"Sun, 23 Dec 2012 24:00:00 GMT", "Mon, 24 Dec 2012 00:00:00 GMT"},
  {"Sun, 23 Dec 2012 11:11:99 GMT", "Sun, 23 Dec 2012 11:12:39 GMT"},
  {"Sun, 23 Dec 2012 11:", "Sun, 23 Dec 2012 11:00:00 GMT"},
  {"Sun, 23 Dec", "Tue, 23 Dec 1400 00:00:00 GMT"},
  {"Sun,", "Wed, 01 Jan 1400 00:00:00 GMT"},
  {"Sun, 23 Dec 1400 11:11:11 GMT", "Tue, 23 Dec 1400 11:11:11 GMT"},
  {"Sun, 23 Dec 9999 11:11:11 GMT", "Thu, 23 Dec 9999 11:11:11 GMT"},
  // Refused.
  {"", nullptr},
  {" ", nullptr},
  {"garbage", nullptr},
  {"not-a-date-time", nullptr},
  {"07 Sep 2002 00:00:01 GMT", nullptr},
  {"Sun, 3 Dec 2012 11:11:11 GMT", nullptr},
  {"Sun, 31 Feb 2012 00:00:00 GMT", nullptr},
  {"Fri, 29 Feb 2013 00:00:00 GMT", nullptr},
  {"Sun, 00 Dec 2012 11:11:11 GMT", nullptr},
  {"Xyz, 23 Dec 2012 11:11:11 GMT", nullptr},
  {"Sun, 23 Xyz 2012 11:11:11 GMT", nullptr},
  {"Sun 23 Dec 2012 11:11:11 GMT", nullptr},
  {"Sun,23 Dec 2012 11:11:11 GMT", nullptr},
  {"Sunday, 23-Dec-12 11:11:11 GMT", nullptr},
  {"Sun Dec 23 11:11:11 2012", nullptr},
  {"Sun, 23 Dec 1399 11:11:11 GMT", nullptr},
  {"Sun, 23 Dec 10000 11:11:11 GMT", nullptr},
  {"Sun, 23 Dec 02012 11:11:11 GMT", nullptr},
  {"Sun, 23 Dec 2012 1:2:3 GMT", nullptr},
  {"Sun, 23 Dec 2012 -1:11:11 GMT", nullptr},
  {"Sun, 23 Dec 2012\0 11:11:11 GMT"sv, nullptr},
};
// clang-format on

// The text the reader gives for a form: its time written back, or nullptr.
bool ReadsAsWritten(const DateForm& form) {
  const pt::ptime time = HTTP_Date_2_PTime(std::string(form.text));
  if (form.written == nullptr) return time.is_not_a_date_time();
  return PTime_2_HTTP_Date(time) == form.written;
}

std::string Shown(std::string_view text) {
  std::string shown;
  for (char c : text) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

TEST(HTTPDate, ReadAndWrittenBack) {
  for (const HttpDateRow& row : HttpDateRows()) {
    const pt::ptime time = HTTP_Date_2_PTime(row.read);
    if (row.written == nullptr) {
      EXPECT_TRUE(time.is_not_a_date_time()) << "row at line " << row.line;
    } else {
      EXPECT_EQ(PTime_2_HTTP_Date(time), row.written) << "row at line " << row.line;
    }
  }
  for (const DateForm& form : kDateForms) {
    const pt::ptime time = HTTP_Date_2_PTime(std::string(form.text));
    EXPECT_EQ(PTime_2_HTTP_Date(time), form.written ? form.written : "not-a-date-time")
        << Shown(form.text);
  }
}

// Each read starts afresh whatever the one before it on the thread left:
// a refusal, text not read, or the end of the text reached.
TEST(HTTPDate, EveryFormReadsTheSameAfterAnyOther) {
  for (const DateForm& before : kDateForms) {
    for (const DateForm& form : kDateForms) {
      HTTP_Date_2_PTime(std::string(before.text));
      EXPECT_TRUE(ReadsAsWritten(form)) << Shown(form.text) << " after " << Shown(before.text);
    }
  }
}

TEST(HTTPDate, ThreadsReadAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  std::barrier start(kThreads);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      const std::size_t count = std::size(kDateForms);
      // Each thread from its own row, so refusals meet other threads' reads.
      for (std::size_t i = 0; i < kRounds * count; ++i) {
        if (!ReadsAsWritten(kDateForms[(i + t * 7) % count])) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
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
