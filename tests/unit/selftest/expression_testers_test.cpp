/*
 * Tests the expression checker used by the parser self-tests and the runner of all expression
 * testers. Check builds a fresh ParserX for each row and passes the expression as both text and
 * label to CheckExpression. CheckExpression returns 1 for a failed row and 0 otherwise, printing a
 * line on failure, and ExpressionCounter counts the rows across calls. Further tests cover a suite
 * that throws, the full output of RunExpressionTesters, and ScopedUserNameVariable restoring the
 * environment.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "selftest/expression_check.hpp"
#include "selftest/expression_testers.hpp"
#include "selftest/parser_tester_s3.hpp"
#include "selftest/user_name_variable.hpp"

namespace {

std::string Captured(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

// Results must agree in type as well as value, so integers are built as int_type to match what the
// engine returns for "1+1".
mup::Value Int(int number) {
  return mup::Value(static_cast<mup::int_type>(number));
}

int Check(const std::string& expression, const mup::Value& expected, bool pass) {
  mup::ParserX parser;
  return CheckExpression(expression, expression, expected, pass, parser);
}

TEST(ExpressionCheck, PassesAndFailuresAsRequired) {
  // Reset here so that the final count of 4 covers exactly the four rows below.
  ExpressionCounter() = 0;
  int failed = 0;
  EXPECT_EQ(Captured([&] { failed = Check("1+1", Int(2), true); }), "");
  EXPECT_EQ(failed, 0);
  // A row written to differ passes when the result differs.
  EXPECT_EQ(Captured([&] { failed = Check("1+1", Int(3), false); }), "");
  EXPECT_EQ(failed, 0);
  // A failure line starts with a newline and two spaces, then the expression, the results obtained
  // and the expected value.
  EXPECT_EQ(Captured([&] { failed = Check("1+1", Int(3), true); }),
            "\n  1+1 : (at least one incorrect result 2, 2, 2, 2, 2; expected=3)");
  EXPECT_EQ(failed, 1);
  // Floating-point results agree within a relative 0.0001.
  EXPECT_EQ(Captured([&] { failed = Check("1/3", mup::Value(0.33334), true); }), "");
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ExpressionCounter(), 4);
}

// A syntax error fails the row even with pass=false, and the line carries the engine's message
// after the expression.
TEST(ExpressionCheck, EngineErrorsFailWhateverThePassFlag) {
  int failed = 0;
  const std::string out = Captured([&] { failed = Check("1+", Int(1), false); });
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(out.rfind("\n  1+ : ", 0), 0u) << out;
  EXPECT_GT(out.size(), std::string("\n  1+ : ").size());
}

// Arrays agree when their element types and counts match, regardless of text content. 1.5 against
// 1.501 differs by about 7e-4 relative, past the tolerance, and an integer never agrees with a
// boolean.
TEST(ExpressionCheck, ArraysAgreeByTypeCountAndRealParts) {
  mup::matrix_type two_texts(2, 1);
  two_texts.At(0, 0) = mup::Value(std::string("a"));
  two_texts.At(1, 0) = mup::Value(std::string("b"));
  mup::matrix_type other_texts(2, 1);
  other_texts.At(0, 0) = mup::Value(std::string("x"));
  other_texts.At(1, 0) = mup::Value(std::string("y"));
  mup::matrix_type one_text(1, 1);
  one_text.At(0, 0) = mup::Value(std::string("a"));
  EXPECT_TRUE(ExpressionValuesAgree(mup::Value(two_texts), mup::Value(other_texts)));
  EXPECT_FALSE(ExpressionValuesAgree(mup::Value(two_texts), mup::Value(one_text)));
  EXPECT_FALSE(ExpressionValuesAgree(mup::Value(two_texts), mup::Value(std::string("a"))));
  EXPECT_TRUE(ExpressionValuesAgree(mup::Value(1.5), mup::Value(1.5 + 1e-9)));
  EXPECT_FALSE(ExpressionValuesAgree(mup::Value(1.5), mup::Value(1.501)));
  EXPECT_FALSE(ExpressionValuesAgree(Int(1), mup::Value(true)));
}

TEST(ExpressionCheck, SuiteResultLines) {
  EXPECT_EQ(Captured([] { PrintSuiteResult(0); }), "passed\n");
  EXPECT_EQ(Captured([] { PrintSuiteResult(3); }), "\n  failed with 3 errors\n");
}

int ThrowingSuite(CParserTesterS3&) {
  throw std::runtime_error("boom");
}

// The exception escapes Run as ExpressionTesterAborted, after its message and an internal-error
// line are printed.
TEST(ExpressionTesters, ASuiteThatThrowsEndsTheTestsWithoutWaiting) {
  CParserTesterS3 tester;
  tester.AddTest(&ThrowingSuite);
  bool aborted = false;
  const std::string out = Captured([&] {
    try {
      tester.Run();
    } catch (const ExpressionTesterAborted&) {
      aborted = true;
    }
  });
  EXPECT_TRUE(aborted);
  const std::string end = "passed\nboom\n\nTest failed (internal error in test class)\n";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end) << out;
}

TEST(ExpressionTesters, EverySuitePassesAndCountsItsExpressions) {
  ExpressionTestOutcome outcome = ExpressionTestOutcome::kFailed;
  const std::string out = Captured([&] { outcome = RunExpressionTesters(); });
  EXPECT_EQ(outcome, ExpressionTestOutcome::kPassed);
  // The exact output, with each group's expression count; the date, battery and process group runs
  // twice with 97 expressions each time.
  EXPECT_EQ(out,
            "testing date / time module ...passed\n"
            "testing battery status ...passed\n"
            "testing running processes...passed\n"
            "Test passed (97 expressions)\n"
            "Testing Corvantis special functions: pad, concat, mid, is_lowercase... passed\n"
            "Test passed (59 expressions)\n"
            "testing date / time module ...passed\n"
            "testing battery status ...passed\n"
            "testing running processes...passed\n"
            "Test passed (97 expressions)\n");
}

// Three spellings of the variable are set or cleared before the scope, so the restore of each one,
// including the unset USERNAME, can be seen.
TEST(ScopedUserNameVariable, HoldsAsideEveryCaseAndPutsItBack) {
  setenv("UserName", "carol", 1);
  setenv("username", "dave", 1);
  unsetenv("USERNAME");
  {
    // While it lives, only USERNAME exists, holding the given name; the other spellings are
    // removed.
    ScopedUserNameVariable administrator("Administrator");
    EXPECT_STREQ(std::getenv("USERNAME"), "Administrator");
    EXPECT_EQ(std::getenv("UserName"), nullptr);
    EXPECT_EQ(std::getenv("username"), nullptr);
  }
  EXPECT_EQ(std::getenv("USERNAME"), nullptr);
  EXPECT_STREQ(std::getenv("UserName"), "carol");
  EXPECT_STREQ(std::getenv("username"), "dave");
  unsetenv("UserName");
  unsetenv("username");
}

}  // namespace
