/*
 * Tests the self-test check counter and the helpers that write values as C++ source text.
 * TestCheck returns its condition and counts every call in checks_made and each false one in
 * checks_failed. On failure only, it prints the expression text, " FAILED. Line: " and the given
 * line. ResetTestCounters zeroes both counts.
 */
#include "selftest/check_counters.hpp"

#include <gtest/gtest.h>

#include "selftest/source_literal.hpp"

namespace {

TEST(TestCheck, FailureLineAndCounters) {
  ResetTestCounters();
  testing::internal::CaptureStdout();
  // A passing check prints nothing, so the captured text holds only the two failures.
  EXPECT_TRUE(TestCheck(true, "resolve_path(\"/\", false, false) == \"/\"", 12));
  EXPECT_FALSE(TestCheck(false, "p1.is_absolute() == true", 345));
  // An empty expression still prints its failure line, starting with the separator's space.
  EXPECT_FALSE(TestCheck(false, "", 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "p1.is_absolute() == true FAILED. Line: 345\n"
            " FAILED. Line: 0\n");
  EXPECT_EQ(TestCounters().checks_made, 3);
  EXPECT_EQ(TestCounters().checks_failed, 2);
  ResetTestCounters();
  EXPECT_EQ(TestCounters().checks_made, 0);
  EXPECT_EQ(TestCounters().checks_failed, 0);
}

TEST(SourceLiteral, WritesTextsAsTheSourceDoes) {
  EXPECT_EQ(SourceLiteral(""), "\"\"");
  EXPECT_EQ(SourceLiteral("c:\\temp\\"), "\"c:\\\\temp\\\\\"");
  EXPECT_EQ(SourceLiteral("say \"hi\""), "\"say \\\"hi\\\"\"");
  // A control byte is written as a two-digit hex escape; when the next character is a hex digit,
  // the literal is closed and reopened so the escape cannot swallow it.
  EXPECT_EQ(SourceLiteral(std::string("\x0b\x0b", 2)), "\"\\x0b\\x0b\"");
  // A hex digit after a hex escape starts a new literal piece.
  EXPECT_EQ(SourceLiteral("\xdd"
                          "a\xdd"
                          "x"),
            "\"\\xdd\"\"a\\xddx\"");
  EXPECT_EQ(SourceBool(true), "true");
  EXPECT_EQ(SourceBool(false), "false");
}

}  // namespace
