// Every row of the expression self-test's tables, each evaluated as the
// self-test does: on the parser, on a copy-constructed parser, and three
// times on a parser with the complex and matrix packages that the copy was
// assigned to.
#include <muparserx/mpError.h>

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "conditions/expression_test_tables.hpp"
#include "conditions/parser_s3.hpp"
#include "conditions/parser_tamb.hpp"
#include "foundation/text_helpers.hpp"

namespace {

bool SameValue(const mup::IValue& expected, const mup::IValue& result);

bool SameArray(const mup::IValue& expected, const mup::IValue& result) {
  if (expected.GetType() != result.GetType() || expected.GetRows() != result.GetRows()) {
    return false;
  }
  if (!expected.IsMatrix()) return SameValue(expected, result);
  for (int row = 0; row < expected.GetRows(); ++row) {
    if (!SameArray(expected.GetArray().At(row, 0), result.GetArray().At(row, 0))) return false;
  }
  return true;
}

bool SameValue(const mup::IValue& expected, const mup::IValue& result) {
  const double a = expected.IsScalar() ? expected.GetFloat() : 0;
  const double b = result.IsScalar() ? result.GetFloat() : 0;
  return std::fabs(a - b) <= std::max(std::fabs(a) * 1e-7, 1e-15);
}

bool Matches(const mup::Value& expected, const mup::Value& result) {
  switch (result.GetType()) {
    case 'b':
    case 'i':
    case 's':
      return expected == result;
    case 'f':
      return std::fabs(expected.GetFloat() - result.GetFloat()) <=
             std::fabs(result.GetFloat()) * 0.0001;
    case 'm':
      return SameArray(expected, result);
    default:
      return false;
  }
}

// Empty when the expression behaved as the row requires, else why not.
template <typename Parser>
std::string CheckExpression(Parser& parser, const std::string& expression,
                            const mup::Value& expected, bool pass) {
  mup::Value slots[5];
  try {
    parser.SetExpr(expression);
    slots[0] = parser.Eval();
    std::vector<Parser> list{parser};
    Parser copied(list[0]);
    list.clear();
    slots[1] = copied.Eval();
    mup::ParserX assigned(mup::pckCOMMON | mup::pckUNIT | mup::pckCOMPLEX | mup::pckSTRING |
                          mup::pckMATRIX);
    assigned = copied;
    for (int i = 2; i < 5; ++i) slots[i] = assigned.Eval();
  } catch (const mup::ParserError& error) {
    return "engine error: " + error.GetMsg();
  }
  for (const mup::Value& slot : slots) {
    if (slot.GetType() != slots[0].GetType()) return "inconsistent result types";
  }
  bool all_match = true;
  for (const mup::Value& slot : slots) all_match = all_match && Matches(expected, slot);
  if (all_match == pass) return "";
  return "result " + slots[0].ToString() + ", expected " + expected.ToString() +
         (pass ? "" : " to differ");
}

std::string Today() {
  const boost::gregorian::date today = boost::posix_time::second_clock::local_time().date();
  return boost::gregorian::to_iso_extended_string(today);
}

mup::Value ExpectedValue(const DateTimeTestRow& row, const std::string& defined_time) {
  switch (row.expected_kind) {
    case ExpectedKind::kToday:
      return mup::Value(Today());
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

std::string Define(ParserTamb& parser, const DateTimeTestRow& row, const std::string& before) {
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

int CheckProcessPatterns(ParserTamb& parser, bool listed) {
  int checked = 0;
  for (const ProcessPatternRow& row : ProcessPatternRows()) {
    const bool in_list = row.listed_decides && listed;
    for (const bool negated : {false, true}) {
      const std::string expression =
          "\"" + row.pattern + "\" " + (negated ? "isnotoneof" : "isoneof") + " running_processes";
      const mup::Value expected(negated ? !in_list : in_list);
      EXPECT_EQ(CheckExpression(parser, LowerAscii(expression), expected, true), "")
          << "pattern row " << row.number << ": " << expression;
      ++checked;
    }
  }
  return checked;
}

TEST(ExpressionTables, DateTimeBatteryAndProcesses) {
  ParserTamb parser;
  ASSERT_EQ(DateTimeTestRows().size(), 51u);
  int checked = 0;
  std::string defined_time;
  for (const DateTimeTestRow& row : DateTimeTestRows()) {
    defined_time = Define(parser, row, defined_time);
    // The date/time suite reads its expressions in lower case.
    EXPECT_EQ(CheckExpression(parser, LowerAscii(row.expression), ExpectedValue(row, defined_time),
                              row.must_equal),
              "")
        << "row " << row.number << ": " << row.expression;
    ++checked;
  }

  ParserTamb::SetBatteryPower(parser, "yes");
  EXPECT_EQ(CheckExpression(parser, "battery_power", mup::Value(std::string("yes")), true), "");
  ++checked;

  ParserTamb::SetRunningProcesses(parser, {});
  checked += CheckProcessPatterns(parser, false);
  ParserTamb::SetRunningProcesses(parser, ProcessTestNames());
  mup::matrix_type names(2, 1);
  names.At(0, 0) = mup::Value(std::string("x"));
  names.At(1, 0) = mup::Value(std::string("y"));
  EXPECT_EQ(CheckExpression(parser, "running_processes", mup::Value(names), true), "");
  ++checked;
  checked += CheckProcessPatterns(parser, true);
  EXPECT_EQ(checked, 97);
}

// Sets an environment variable for one test and puts the old state back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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
