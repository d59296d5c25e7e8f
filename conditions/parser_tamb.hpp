#pragma once
#include <optional>
#include <string>
#include <vector>

#include "conditions/language_parser.hpp"

// The test parser of the expression self-test: the engine with the test
// package and constants for the date and time, the battery and the running
// processes.
class ParserTamb : public mup::LanguageParserX {
 public:
  ParserTamb();
  ~ParserTamb() override = default;
  ParserTamb(const ParserTamb&) = default;
  ParserTamb& operator=(const ParserTamb&) = default;

  // (Re)defines date, year, month, day, dayofweek, dayofyear, endofmonth,
  // weeknumber, hour, minute, second and time from the current local time; a
  // date-time text (20020131T235958) that reads replaces the time, a date
  // text (20120101) that reads replaces the date but not "time". Texts that
  // do not read are ignored. Returns the value of "time".
  static std::string DefineDateTimeVariables(mup::ParserXBase& parser,
                                             const std::optional<std::string>& date_text,
                                             const std::optional<std::string>& date_time_text);
  // (Re)defines running_processes, ip_addresses and battery_power from the
  // machine's state.
  static void DefineSystemVariables(mup::ParserXBase& parser);
  static void SetRunningProcesses(mup::ParserXBase& parser, const std::vector<std::string>& names);
  static void SetBatteryPower(mup::ParserXBase& parser, const std::string& power);
};
