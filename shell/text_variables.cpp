/*
 * Expands variables written as <*name*> in a line of text. SolveTextVariables fixes one moment
 * with MomentOf, then scans from left to right and hands each variable to ValueOf. ValueOf tries
 * the date and time names first, then computer and user, then the environment. Unknown variables
 * stay in the text and mark the result as an error. A failed computer or user lookup, or an
 * unusable time, ends the call at once.
 */
#include "shell/text_variables.hpp"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdio>
#include <optional>

#include "platform/environment.hpp"
#include "platform/system_names.hpp"

namespace {

namespace pt = boost::posix_time;

constexpr const char* kOpen = "<*";
constexpr const char* kClose = "*>";

struct Failure {
  std::string message;
};

// The date and time of day of the command, taken apart once.
struct Moment {
  pt::ptime time;
  std::tm parts;
};

std::optional<Moment> MomentOf(const std::tm* given) {
  std::tm parts{};
  if (given != nullptr) {
    parts = *given;
  } else {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills parts from the current local time; if it fails, there is no moment at all.
    if (localtime_r(&now, &parts) == nullptr) return std::nullopt;
  }
  // Out-of-range clock fields are rejected here. The date fields are checked by
  // boost::gregorian::date, which throws on an impossible day such as February 30, and the throw
  // is caught below.
  if (parts.tm_hour < 0 || parts.tm_hour > 23 || parts.tm_min < 0 || parts.tm_min > 59 ||
      parts.tm_sec < 0 || parts.tm_sec > 59) {
    return std::nullopt;
  }
  try {
    const boost::gregorian::date day(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    const pt::ptime time(day, pt::time_duration(parts.tm_hour, parts.tm_min, parts.tm_sec));
    return Moment{time, parts};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string Format(const char* format, int value) {
  char buffer[32];
  // A buffer of 32 characters is ample for one formatted int, and snprintf truncates anything
  // longer.
  std::snprintf(buffer, sizeof(buffer), format, value);
  return buffer;
}

// The value of a date or time variable (name in lower case); nothing when the
// name is none of them.
std::optional<std::string> DateValue(const std::string& name, const Moment& moment) {
  const boost::gregorian::date day = moment.time.date();
  const pt::time_duration clock = moment.time.time_of_day();
  if (name == "year") return Format("%04d", day.year());
  if (name == "month") return Format("%02d", day.month());
  if (name == "day") return Format("%02d", day.day());
  if (name == "date") {
    return Format("%04d", day.year()) + Format("%02d", day.month()) + Format("%02d", day.day());
  }
  if (name == "hour") return Format("%02d", static_cast<int>(clock.hours()));
  if (name == "minute") return Format("%02d", static_cast<int>(clock.minutes()));
  if (name == "second") return Format("%02d", static_cast<int>(clock.seconds()));
  // Boost numbers weekdays from 0 for Sunday to 6 for Saturday, and week_number below is the ISO
  // 8601 week.
  if (name == "dayofweek") return Format("%d", day.day_of_week().as_number());
  if (name == "dayofyear") return Format("%03d", day.day_of_year());
  if (name == "weeknumber") return Format("%02d", day.week_number());
  // to_iso_string gives the form YYYYMMDDTHHMMSS.
  if (name == "time") return pt::to_iso_string(moment.time);
  return std::nullopt;
}

// The value of one variable ("<*name*>"), nothing when it has none, or a
// failure that ends the whole call.
std::optional<std::string> ValueOf(const std::string& variable, const Moment& moment,
                                   std::optional<Failure>& failure) {
  // The variable includes its markers, so 2 characters are cut from each end: "<*Year*>" gives
  // "Year", and the lowered copy lets date names match in any case.
  const std::string name = variable.substr(2, variable.size() - 4);
  const std::string lower = boost::algorithm::to_lower_copy(name);
  if (auto value = DateValue(lower, moment)) return value;
  if (lower == "computer") {
    auto value = platform::ComputerName();
    if (!value) failure = Failure{"error retrieving computer name"};
    return value;
  }
  if (lower == "user") {
    auto value = platform::UserName();
    if (!value) failure = Failure{"error retrieving user name"};
    return value;
  }
  // The environment is searched with the name as written, through a lookup that ignores case. It
  // is tried last, so a variable named like a date, "computer" or "user" never reaches it. An
  // empty value counts as unknown.
  auto value = platform::GetEnvironmentIgnoringCase(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace

int SolveTextVariables(const std::string& text, std::string* result, std::string* error_text,
                       const std::tm* local_time) {
  if (error_text != nullptr) error_text->clear();
  // result starts as the input, so after an early failure the caller still has the text unchanged.
  if (result != nullptr) *result = text;
  const std::optional<Moment> moment = MomentOf(local_time);
  if (!moment) {
    if (error_text != nullptr) *error_text = "invalid current time";
    return PSFC_ERRORS;
  }
  // One pass from left to right: each variable is replaced where it stands,
  // and replaced values are never searched again.
  std::string output;
  output.reserve(text.size());
  std::size_t copied = 0;
  bool converted = false;
  bool errors = false;
  for (;;) {
    const std::size_t open = text.find(kOpen, copied);
    if (open == std::string::npos) break;
    // The close marker is searched from after the opener, so "<*>" is not taken as a whole
    // variable. An opener with no close stops the scan, and the rest of the text is copied as it
    // is.
    const std::size_t close = text.find(kClose, open + 2);
    if (close == std::string::npos) break;
    const std::string variable = text.substr(open, close + 2 - open);
    std::optional<Failure> failure;
    const std::optional<std::string> value = ValueOf(variable, *moment, failure);
    // A failed lookup returns without writing result, which therefore still holds the input text.
    if (failure) {
      if (!errors && error_text != nullptr) *error_text = failure->message;
      return PSFC_ERRORS;
    }
    output.append(text, copied, open - copied);
    if (!value) {
      // Only the first unknown variable's message is kept; later unknown variables still leave
      // errors set.
      if (!errors && error_text != nullptr) {
        *error_text = "invalid parameter syntax, unknown parameter " + variable;
      }
      errors = true;
      output += variable;
    } else {
      output += *value;
      converted = true;
    }
    copied = close + 2;
  }
  output.append(text, copied, std::string::npos);
  if (result != nullptr) *result = output;
  if (errors) return PSFC_ERRORS;
  // For example, "a<*hour*>b" at 9 o'clock gives "a09b" and PSFC_OK, while text with no variables
  // gives PSFC_NOPARMS.
  return converted ? PSFC_OK : PSFC_NOPARMS;
}
