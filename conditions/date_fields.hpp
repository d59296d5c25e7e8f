#pragma once
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstdint>
#include <string>

// The date group of a condition variable prefix ("curr_", "s3_", ...): the
// calendar facts of one time, read on the time's own clock.
struct DateFields {
  std::string date;  // YYYY-MM-DD
  int64_t year = 0;
  int64_t month = 0;       // 1 to 12
  int64_t day = 0;         // 1 to 31
  int64_t dayofweek = 0;   // 0 Sunday to 6 Saturday
  int64_t dayofyear = 0;   // 1 to 366
  std::string endofmonth;  // YYYY-MM-DD of the month's last day
  int64_t weeknumber = 0;  // ISO 8601
  int64_t hour = 0;
  int64_t minute = 0;
  int64_t second = 0;
  std::string time;       // HH:MM:SS
  int64_t timestamp = 0;  // seconds since 1970-01-01 00:00:00 on the same clock
};

// The fields of a time; a time that is no valid date gives empty texts and
// zeros.
DateFields DateFieldsOf(const boost::posix_time::ptime& time);

// "YYYY-MM-DD" of a date.
std::string DateText(const boost::gregorian::date& date);

// The age group of a time: calendar months (days ignored) and whole days,
// hours, minutes and seconds from the time to now (UTC). With future, the
// time to come: every value negated. A time that is no valid date gives -1
// months and zeros.
struct AgeFields {
  int64_t months = 0;
  int64_t days = 0;
  int64_t hours = 0;
  int64_t mins = 0;
  int64_t secs = 0;
};

AgeFields AgeFieldsOf(const boost::posix_time::ptime& time, const boost::posix_time::ptime& now,
                      bool future);
