/*
 * Runs the date/time and system checks of ParserTamb: the date/time table, then battery status,
 * then running-process matching. All of them use one parser, so variables defined by earlier rows
 * persist for later ones. Each expression is lower-cased before parsing and judged by
 * CheckExpression. The helpers turn a table row into the definition to apply and the value it must
 * produce, with today's date read once from the local clock.
 */
#include "selftest/parser_tester_tamb.hpp"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>

#include "conditions/expression_test_tables.hpp"
#include "conditions/parser_tamb.hpp"
#include "foundation/text_helpers.hpp"
#include "platform/console_print.hpp"
#include "selftest/expression_check.hpp"
#include "selftest/parser_tester_run.hpp"

namespace {

// Today's local date as "YYYY-MM-DD".
std::string LocalDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (localtime_r(&now, &parts) == nullptr) {
    throw std::runtime_error("could not convert calendar time to local time");
  }
  // tm_year counts years from 1900 and tm_mon months from 0, hence the two offsets before boost
  // builds the date.
  const boost::gregorian::date today(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  return boost::gregorian::to_iso_extended_string(today);
}

// Applies the row's definition; returns the date-time text now defined.
std::string Define(ParserTamb& parser, const DateTimeTestRow& row, const std::string& before) {
  // The returned text is threaded through the loop in TestDateTime: kKeep hands back the previous
  // definition, so kDefinedTime rows still compare with the last date-time actually defined.
  switch (row.definition) {
    case DateTimeDefinition::kKeep:
      return before;
    case DateTimeDefinition::kDateText:
      return ParserTamb::DefineDateTimeVariables(parser, row.definition_text, std::nullopt);
    case DateTimeDefinition::kDateTimeText:
      return ParserTamb::DefineDateTimeVariables(parser, std::nullopt, row.definition_text);
    case DateTimeDefinition::kNeitherText:
      return ParserTamb::DefineDateTimeVariables(parser, std::nullopt, std::nullopt);
  }
  return before;
}

// kToday and kDefinedTime take the texts computed at run time; the other kinds take the row's
// fixed field.
mup::Value ExpectedValue(const DateTimeTestRow& row, const std::string& today,
                         const std::string& defined_time) {
  switch (row.expected_kind) {
    case ExpectedKind::kToday:
      return mup::Value(today);
    case ExpectedKind::kDefinedTime:
      return mup::Value(defined_time);
    case ExpectedKind::kInteger:
      return mup::Value(static_cast<mup::int_type>(row.expected_integer));
    case ExpectedKind::kText:
      return mup::Value(row.expected_text);
    case ExpectedKind::kBoolean:
      return mup::Value(row.expected_boolean);
  }
  return mup::Value();
}

mup::Value TextArray(const std::vector<std::string>& texts) {
  // One column with one row per text, in the order given, to match the running_processes array.
  mup::matrix_type array(static_cast<int>(texts.size()), 1);
  for (std::size_t row = 0; row < texts.size(); ++row) {
    array.At(static_cast<int>(row), 0) = mup::Value(texts[row]);
  }
  return mup::Value(array);
}

}  // namespace

CParserTesterTamb::CParserTesterTamb() {
  ExpressionCounter() = 0;
  tests_.push_back(&CParserTesterTamb::TestDateTime);
}

int CParserTesterTamb::Run() {
  return RunList(tests_, *this);
}

int CParserTesterTamb::EqnTest(const std::string& expression, mup::Value expected, bool pass,
                               ParserTamb& parser) {
  // Lower case throughout, literals included: the suite writes names and
  // keywords in any case.
  return CheckExpression(expression, LowerAscii(expression), expected, pass, parser);
}

bool CParserTesterTamb::EqnTestCompare(const mup::IValue& expected, const mup::IValue& result) {
  return ExpressionValuesAgree(expected, result);
}

void CParserTesterTamb::PrintSuiteResult(int errors) {
  ::PrintSuiteResult(errors);
}

void CParserTesterTamb::Abort() {
  platform::ConsolePrintf("\nTest failed (internal error in test class)\n");
  throw ExpressionTesterAborted{};
}

int CParserTesterTamb::TestDateTime(CParserTesterTamb&) {
  platform::ConsolePrintf("testing date / time module ...");
  const std::string today = LocalDateText();
  const auto parser = std::make_unique<ParserTamb>();
  int errors = 0;
  std::string defined_time;
  for (const DateTimeTestRow& row : DateTimeTestRows()) {
    // Definitions apply in row order, so each row's expression sees the variables set by the rows
    // before it.
    defined_time = Define(*parser, row, defined_time);
    errors +=
        EqnTest(row.expression, ExpectedValue(row, today, defined_time), row.must_equal, *parser);
  }
  PrintSuiteResult(errors);

  platform::ConsolePrintf("testing battery status ...");
  ParserTamb::SetBatteryPower(*parser, "yes");
  // errors keeps adding up across the sections, so each PrintSuiteResult shows the running total,
  // not that section's own count.
  errors += EqnTest("battery_power", mup::Value(std::string("yes")), true, *parser);
  PrintSuiteResult(errors);

  platform::ConsolePrintf("testing running processes...");
  // With an empty list, TestIsOneOf(false) makes every row expect isoneof to be false and
  // isnotoneof to be true.
  ParserTamb::SetRunningProcesses(*parser, {});
  errors += TestIsOneOf(*parser, false);
  ParserTamb::SetRunningProcesses(*parser, ProcessTestNames());
  errors += EqnTest("running_processes", TextArray(ProcessTestNames()), true, *parser);
  errors += TestIsOneOf(*parser, true);
  PrintSuiteResult(errors);
  return errors;
}

int CParserTesterTamb::TestIsOneOf(ParserTamb& parser, bool listed) {
  int errors = 0;
  for (const ProcessPatternRow& row : ProcessPatternRows()) {
    // Found only when both hold: listed_decides true with listed false gives false, so isoneof
    // must yield false and isnotoneof true.
    const bool found = row.listed_decides && listed;
    // Quoted so that the parser reads the pattern as a string literal.
    const std::string pattern = "\"" + row.pattern + "\"";
    errors += EqnTest(pattern + " isoneof running_processes", mup::Value(found), true, parser);
    errors += EqnTest(pattern + " isnotoneof running_processes", mup::Value(!found), true, parser);
  }
  return errors;
}
