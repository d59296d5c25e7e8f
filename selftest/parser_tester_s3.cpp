/*
 * Checks the program's own expression functions on a CParserS3, one FunctionTestRows row per
 * expression, each parsed exactly as written. Run then hands on to the base tester's date/time
 * suite. Rows from kFirstUserNameRow onward run with a scoped user name variable in place, which
 * is dropped before the suite result is printed.
 */
#include "selftest/parser_tester_s3.hpp"

#include <memory>
#include <optional>

#include "conditions/expression_test_tables.hpp"
#include "conditions/parser_s3.hpp"
#include "platform/console_print.hpp"
#include "selftest/expression_check.hpp"
#include "selftest/parser_tester_run.hpp"
#include "selftest/user_name_variable.hpp"

namespace {

// Rows from this one on compare get_env("username") with "administrator":
// they run with that user name set, whoever runs the test.
constexpr int kFirstUserNameRow = 57;

}  // namespace

CParserTesterS3::CParserTesterS3() {
  ExpressionCounter() = 0;
  AddTest(&CParserTesterS3::TestS3Functions);
}

int CParserTesterS3::Run() {
  // Own suites first: RunList prints their summary and zeroes the counter before the base Run
  // prints its own.
  const int own = RunList(tests_, *this);
  return own + CParserTesterTamb::Run();
}

int CParserTesterS3::EqnTest(const std::string& expression, mup::Value expected, bool pass,
                             CParserS3& parser) {
  // As written: matching with regard to case is under test.
  return CheckExpression(expression, expression, expected, pass, parser);
}

bool CParserTesterS3::EqnTestCompare(const mup::IValue& expected, const mup::IValue& result) {
  return ExpressionValuesAgree(expected, result);
}

int CParserTesterS3::TestS3Functions(CParserTesterS3&) {
  platform::ConsolePrintf(
      "Testing Corvantis special functions: pad, concat, mid, is_lowercase... ");
  const auto parser = std::make_unique<CParserS3>();
  int errors = 0;
  std::optional<ScopedUserNameVariable> administrator;
  for (const FunctionTestRow& row : FunctionTestRows()) {
    // Emplaced when that row is reached; the variable then stays set for every later row until the
    // reset below.
    if (row.number == kFirstUserNameRow) administrator.emplace("Administrator");
    errors += EqnTest(row.expression, mup::Value(row.expected), row.pass, *parser);
  }
  administrator.reset();
  PrintSuiteResult(errors);
  return errors;
}
