/*
 * Sets up a muparserx parser with the Tamb package and constants for system state and the current
 * date and time. The constructor adds the package, then the system constants, then the date
 * constants. Every constant goes through Redefine, so the static helpers can be called again on
 * any ParserXBase to refresh values. DefineDateTimeVariables takes optional override texts. An
 * override that cannot be read is ignored, and the current local time is used instead.
 */
#include "conditions/parser_tamb.hpp"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cctype>
#include <ctime>
#include <stdexcept>

#include "conditions/date_fields.hpp"
#include "conditions/package_tamb.hpp"
#include "conditions/system_lists.hpp"
#include "platform/power_status.hpp"
#include "platform/system_names.hpp"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

void Redefine(mup::ParserXBase& parser, const std::string& name, const mup::Value& value) {
  // Removing an existing constant first lets the same name take a new value on each call.
  if (parser.IsConstDefined(name)) parser.RemoveConst(name);
  parser.DefineConst(name, value);
}

void RedefineInt(mup::ParserXBase& parser, const std::string& name, int64_t value) {
  Redefine(parser, name, mup::Value(static_cast<mup::int_type>(value)));
}

mup::Value TextArray(const std::vector<std::string>& texts) {
  // The result is a one-column matrix with one row per text; an empty list gives zero rows.
  mup::matrix_type array(static_cast<int>(texts.size()), 1);
  for (std::size_t row = 0; row < texts.size(); ++row) {
    array.At(static_cast<int>(row), 0) = mup::Value(texts[row]);
  }
  return mup::Value(array);
}

bool AllDigits(const std::string& text) {
  for (char c : text) {
    // The unsigned cast keeps isdigit defined for bytes above 0x7F. Empty text passes, so callers
    // check the length first.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// YYYYMMDD with a real calendar date, else nothing.
std::optional<gr::date> ReadUndelimitedDate(const std::string& text) {
  if (text.size() != 8 || !AllDigits(text)) return std::nullopt;
  try {
    // The digits are read as a calendar date; a month of 13, or a day past the month's end, throws
    // and yields nothing.
    return gr::from_undelimited_string(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// YYYYMMDDTHHMMSS with a real date and time of day, else nothing.
std::optional<pt::ptime> ReadIsoBasicTime(const std::string& text) {
  // 15 characters: 8 date digits, a 'T' at index 8, then 6 clock digits.
  if (text.size() != 15 || text[8] != 'T') return std::nullopt;
  const std::optional<gr::date> date = ReadUndelimitedDate(text.substr(0, 8));
  const std::string clock = text.substr(9);
  if (!date || !AllDigits(clock)) return std::nullopt;
  // std::stoi cannot throw here, because all six clock characters were checked to be digits.
  const int hours = std::stoi(clock.substr(0, 2));
  const int minutes = std::stoi(clock.substr(2, 2));
  const int seconds = std::stoi(clock.substr(4, 2));
  // A seconds value of 60 is rejected along with any other out-of-range field.
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  return pt::ptime(*date, pt::hours(hours) + pt::minutes(minutes) + pt::seconds(seconds));
}

pt::ptime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  // localtime_r fills a caller-owned struct rather than a shared one.
  if (localtime_r(&now, &parts) == nullptr) {
    throw std::runtime_error("could not convert calendar time to local time");
  }
  return pt::ptime_from_tm(parts);
}

std::string IsoExtendedTime(const pt::ptime& time) {
  const DateFields fields = DateFieldsOf(time);
  return fields.date + "T" + fields.time;
}

}  // namespace

ParserTamb::ParserTamb() {
  AddPackage(mup::PackageTamb::Instance());
  DefineSystemVariables(*this);
  DefineDateTimeVariables(*this, std::nullopt, std::nullopt);
}

std::string ParserTamb::DefineDateTimeVariables(mup::ParserXBase& parser,
                                                const std::optional<std::string>& date_text,
                                                const std::optional<std::string>& date_time_text) {
  // date_time_text replaces both the date and the time of day. date_text then replaces only the
  // date, keeping the time of day.
  pt::ptime time = LocalNow();
  if (date_time_text) {
    if (const std::optional<pt::ptime> read = ReadIsoBasicTime(*date_time_text)) time = *read;
  }
  gr::date date = time.date();
  if (date_text) {
    if (const std::optional<gr::date> read = ReadUndelimitedDate(*date_text)) date = *read;
  }
  const DateFields fields = DateFieldsOf(pt::ptime(date, time.time_of_day()));
  Redefine(parser, "date", mup::Value(fields.date));
  RedefineInt(parser, "year", fields.year);
  RedefineInt(parser, "month", fields.month);
  RedefineInt(parser, "day", fields.day);
  RedefineInt(parser, "dayofweek", fields.dayofweek);
  RedefineInt(parser, "dayofyear", fields.dayofyear);
  Redefine(parser, "endofmonth", mup::Value(fields.endofmonth));
  RedefineInt(parser, "weeknumber", fields.weeknumber);
  RedefineInt(parser, "hour", fields.hour);
  RedefineInt(parser, "minute", fields.minute);
  RedefineInt(parser, "second", fields.second);
  // The "time" text and the return value come from time, so they carry the date of date_time_text
  // or today, not date_text's date.
  const std::string time_text = IsoExtendedTime(time);
  Redefine(parser, "time", mup::Value(time_text));
  return time_text;
}

void ParserTamb::DefineSystemVariables(mup::ParserXBase& parser) {
  std::vector<std::string> processes;
  GetRunningProcessNames(processes);
  SetRunningProcesses(parser, processes);

  std::vector<std::string> addresses;
  // Without a computer name the address list stays empty, and ip_addresses is still defined, as an
  // empty array.
  if (const std::optional<std::string> host = platform::ComputerName()) {
    GetHostIPAddresses(addresses, *host);
  }
  Redefine(parser, "ip_addresses", TextArray(addresses));

  // Each power source maps to one of four texts stored as battery_power.
  switch (platform::ReadPowerSource()) {
    case platform::PowerSource::kUnreadable:
      SetBatteryPower(parser, "undefined");
      break;
    case platform::PowerSource::kMains:
      SetBatteryPower(parser, "no");
      break;
    case platform::PowerSource::kBattery:
      SetBatteryPower(parser, "yes");
      break;
    case platform::PowerSource::kBatteryLow:
      SetBatteryPower(parser, "low");
      break;
  }
}

void ParserTamb::SetRunningProcesses(mup::ParserXBase& parser,
                                     const std::vector<std::string>& names) {
  Redefine(parser, "running_processes", TextArray(names));
}

void ParserTamb::SetBatteryPower(mup::ParserXBase& parser, const std::string& power) {
  Redefine(parser, "battery_power", mup::Value(power));
}
