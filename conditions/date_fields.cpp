/*
 * Breaks a boost time into the calendar fields of a condition's date group and measures its age
 * against a given now. Both functions return their defaults for a special time (not-a-date-time or
 * an infinity) before any field is read.
 */
#include "conditions/date_fields.hpp"

#include <cstdio>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

std::string DateText(const gr::date& date) {
  char text[32];
  // Zero-padded, so the text is 2012-01-05 and not 2012-1-5.
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d", static_cast<int>(date.year()),
                static_cast<int>(date.month()), static_cast<int>(date.day()));
  return text;
}

DateFields DateFieldsOf(const pt::ptime& time) {
  DateFields fields;
  if (time.is_special()) return fields;
  const gr::date date = time.date();
  const pt::time_duration of_day = time.time_of_day();
  fields.date = DateText(date);
  fields.year = date.year();
  fields.month = date.month();
  fields.day = date.day();
  fields.dayofweek = date.day_of_week();
  fields.dayofyear = date.day_of_year();
  fields.endofmonth = DateText(date.end_of_month());
  // Boost gives the ISO 8601 week, so 2012-12-12 is week 50.
  fields.weeknumber = date.week_number();
  fields.hour = of_day.hours();
  fields.minute = of_day.minutes();
  fields.second = of_day.seconds();
  char clock[32];
  std::snprintf(clock, sizeof(clock), "%02d:%02d:%02d", static_cast<int>(fields.hour),
                static_cast<int>(fields.minute), static_cast<int>(fields.second));
  fields.time = clock;
  static const pt::ptime epoch(gr::date(1970, 1, 1));
  // A time before 1970 gives a negative count.
  fields.timestamp = (time - epoch).total_seconds();
  return fields;
}

AgeFields AgeFieldsOf(const pt::ptime& time, const pt::ptime& now, bool future) {
  AgeFields ages;
  if (time.is_special() || now.is_special()) {
    ages.months = -1;
    return ages;
  }
  const int64_t sign = future ? -1 : 1;
  // Only the year and the month count: from 2012-01-31 to 2012-02-01 is 1 month, though it is only
  // 1 day.
  ages.months = sign * ((int64_t{now.date().year()} - time.date().year()) * 12 +
                        (int64_t{now.date().month()} - time.date().month()));
  const int64_t seconds = sign * (now - time).total_seconds();
  // Division truncates toward zero, so 90000 seconds gives 1 day and 25 hours, and -90000 gives -1
  // day.
  ages.days = seconds / 86400;
  ages.hours = seconds / 3600;
  ages.mins = seconds / 60;
  ages.secs = seconds;
  return ages;
}
