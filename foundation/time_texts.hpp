#pragma once
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstdint>
#include <string>

// Every time of the program is a UTC time point (second resolution in
// practice) or the not-a-date value, which stands for an unknown time or one
// that could not be read. S3 speaks HTTP dates in headers and ISO 8601 times
// in XML replies.

// "%a, %d %b %Y %H:%M:%S GMT" of calendar seconds since 1970 (UTC).
std::string TimeT_2_HTTP_Date(int64_t seconds);

// The same form for a time point; the not-a-date value gives "not-a-date-time".
std::string PTime_2_HTTP_Date(const boost::posix_time::ptime& time);

// Reads an HTTP date; the weekday is read but not checked, the time of day
// and the zone may be missing. A text that does not read gives not-a-date.
// Any thread may call it: each keeps a reader of its own.
boost::posix_time::ptime HTTP_Date_2_PTime(const std::string& text);

// Reads an ISO 8601 time (2012-12-23T11:11:11.000Z, the fraction and the "Z"
// optional) as UTC; the fraction is dropped.
boost::posix_time::ptime ISO8601_2_PTime(const std::string& text);

// As ISO8601_2_PTime, also for a time without fraction (2012-12-23T11:11:11Z).
boost::posix_time::ptime ISO8601Z_2_PTime(const std::string& text);

// "YYYY-MM-DD HH:MM:SS", or "-" for the not-a-date value.
std::string PTime_2_String(const boost::posix_time::ptime& time);

// A UTC time point printed as the machine's local time, or "-".
std::string PTimeUTC_2_LocalString(const boost::posix_time::ptime& time);

// "%uh %02um %02us" of a duration in milliseconds (hours not limited to 24).
std::string FormatElapsedTime(uint32_t milliseconds);

// step * (value / step); a step of 0 returns the value.
uint32_t RoundDownToMultiple(uint32_t value, uint32_t step);
