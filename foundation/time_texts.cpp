#include "foundation/time_texts.hpp"

#include <boost/algorithm/string/replace.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdio>
#include <ctime>
#include <locale>
#include <sstream>

namespace pt = boost::posix_time;

namespace {

constexpr const char* kHTTPDateFormat = "%a, %d %b %Y %H:%M:%S GMT";
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// HTTP dates are English whatever the user's locale is, so they are written
// from fixed names rather than through strftime.
std::string FormatBrokenDown(const std::tm& parts) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%s, %02d %s %04d %02d:%02d:%02d GMT",
                kWeekdays[parts.tm_wday % 7], parts.tm_mday, kMonths[parts.tm_mon % 12],
                parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return buffer;
}

pt::ptime FromBasicISO(const std::string& text) {
  try {
    return pt::from_iso_string(text);
  } catch (const std::exception&) {
    return pt::ptime(pt::not_a_date_time);
  }
}

// Making the stream and Boost's facet (its name tables, the locale) costs
// some forty times what reading one date does, and a listing with -showmeta
// reads one per object: each thread makes its own once. Between reads only the text and
// the state flags change (the reader restores the format flags, keeps the
// locale and never sets the exception mask), and each read sets both anew.
struct HTTPDateStream : std::istringstream {
  HTTPDateStream() {
    imbue(std::locale(std::locale::classic(), new pt::time_input_facet(kHTTPDateFormat)));
  }
};

HTTPDateStream& ThreadHTTPDateStream() {
  thread_local HTTPDateStream in;
  return in;
}

}  // namespace

std::string TimeT_2_HTTP_Date(int64_t seconds) {
  const auto value = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (gmtime_r(&value, &parts) == nullptr) return {};
  return FormatBrokenDown(parts);
}

std::string PTime_2_HTTP_Date(const pt::ptime& time) {
  if (time.is_special()) return pt::to_simple_string(time);
  return FormatBrokenDown(pt::to_tm(time));
}

pt::ptime HTTP_Date_2_PTime(const std::string& text) {
  try {
    HTTPDateStream& in = ThreadHTTPDateStream();
    in.str(text);
    in.clear();
    pt::ptime time(pt::not_a_date_time);
    in >> time;
    if (in.fail()) return pt::ptime(pt::not_a_date_time);
    return time;
  } catch (const std::exception&) {
    return pt::ptime(pt::not_a_date_time);
  }
}

pt::ptime ISO8601_2_PTime(const std::string& text) {
  // Services write reply times with and without a fraction of seconds; both
  // must read, or listings would show unknown times.
  std::size_t end = text.find('.');
  if (end == std::string::npos) end = text.find('Z');
  if (end == std::string::npos) end = text.size();
  if (end < 2) return pt::ptime(pt::not_a_date_time);
  std::string basic = text.substr(0, end);
  std::erase(basic, '-');
  std::erase(basic, ':');
  // YYYYMMDDTHHMMSS exactly: the reader would take a zone offset for digits.
  if (basic.size() != 15 || basic[8] != 'T') return pt::ptime(pt::not_a_date_time);
  return FromBasicISO(basic);
}

pt::ptime ISO8601Z_2_PTime(const std::string& text) {
  if (text.find('.') != std::string::npos) return ISO8601_2_PTime(text);
  std::string with_fraction = text;
  boost::replace_first(with_fraction, "Z", ".000Z");
  return ISO8601_2_PTime(with_fraction);
}

std::string PTime_2_String(const pt::ptime& time) {
  if (time.is_not_a_date_time()) return "-";
  std::string text = pt::to_iso_extended_string(time);
  boost::replace_all(text, "T", " ");
  return text;
}

std::string PTimeUTC_2_LocalString(const pt::ptime& time) {
  if (time.is_special()) return "-";
  static const pt::ptime epoch(boost::gregorian::date(1970, 1, 1));
  const auto seconds = static_cast<std::time_t>((time - epoch).total_seconds());
  std::tm parts{};
  if (localtime_r(&seconds, &parts) == nullptr) return "-";
  try {
    return PTime_2_String(pt::ptime_from_tm(parts));
  } catch (const std::exception&) {
    return "-";
  }
}

std::string FormatElapsedTime(uint32_t milliseconds) {
  const uint32_t total_seconds = milliseconds / 1000;
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%uh %02um %02us", total_seconds / 3600,
                (total_seconds / 60) % 60, total_seconds % 60);
  return buffer;
}

uint32_t RoundDownToMultiple(uint32_t value, uint32_t step) {
  if (step == 0) return value;
  return step * (value / step);
}
