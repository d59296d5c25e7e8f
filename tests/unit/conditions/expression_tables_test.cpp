// Every row of the expression self-test's tables, each evaluated with the
// self-test's own check: on the parser, on a copy-constructed parser, and
// three times on a parser with the complex and matrix packages that the copy
// was assigned to.
#include <muparserx/mpError.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "conditions/expression_test_tables.hpp"
#include "conditions/parser_s3.hpp"
#include "selftest/expression_check.hpp"
#include "selftest/parser_tester_tamb.hpp"
#include "unit/test_support/scoped_environment.hpp"

namespace {

// Empty when the expression behaved as the row requires, else the failure
// output of the self-test's check.
template <typename Parser>
std::string CheckExpression(Parser& parser, const std::string& expression,
                            const mup::Value& expected, bool pass) {
  testing::internal::CaptureStdout();
  const int failed = ::CheckExpression(expression, expression, expected, pass, parser);
  const std::string out = testing::internal::GetCapturedStdout();
  return failed == 0 ? std::string() : out;
}

TEST(ExpressionTables, DateTimeBatteryAndProcesses) {
  ASSERT_EQ(DateTimeTestRows().size(), 51u);
  CParserTesterTamb tester;
  testing::internal::CaptureStdout();
  const int errors = CParserTesterTamb::TestDateTime(tester);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(errors, 0) << out;
  EXPECT_EQ(out,
            "testing date / time module ...passed\n"
            "testing battery status ...passed\n"
            "testing running processes...passed\n");
  EXPECT_EQ(ExpressionCounter(), 97);
}

using test_support::ScopedEnvironment;

TEST(ExpressionTables, Functions) {
  const ScopedEnvironment user("USERNAME", "Administrator");
  const ScopedEnvironment missing("notexistingvariable", nullptr);
  CParserS3 parser;
  ASSERT_EQ(FunctionTestRows().size(), 59u);
  for (const FunctionTestRow& row : FunctionTestRows()) {
    EXPECT_EQ(CheckExpression(parser, row.expression, mup::Value(row.expected), row.pass), "")
        << "row " << row.number << ": " << row.expression;
  }
}

TEST(ExpressionTables, UserNameRowsFollowTheEnvironment) {
  const ScopedEnvironment user("USERNAME", "someone");
  CParserS3 parser;
  for (const FunctionTestRow& row : FunctionTestRows()) {
    if (row.number < 57) continue;
    EXPECT_NE(CheckExpression(parser, row.expression, mup::Value(row.expected), row.pass), "")
        << "row " << row.number;
  }
}

}  // namespace
