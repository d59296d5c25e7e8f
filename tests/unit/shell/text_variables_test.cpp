/*
 * Checks SolveTextVariables, which replaces <*name*> variables in a text with parts of a given
 * time or with environment values, and returns a PSFC code with the result and an error text. The
 * shared table runs first, then cases for dates, unknown names, an invalid time, environment
 * lookup, long lines and null outputs. Solve wraps each call so that a test reads code, result and
 * error together.
 */
#include "shell/text_variables.hpp"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "selftest/text_variable_suite.hpp"

namespace {

// Parses a basic ISO time such as "20130109T230959" into the std::tm that the function takes.
std::tm TimeOf(const char* iso) {
  return boost::posix_time::to_tm(boost::posix_time::from_iso_string(iso));
}

struct Outcome {
  int code;
  std::string result;
  std::string error;
};

Outcome Solve(const std::string& text, const std::tm* time) {
  // Both texts start as "stale", so an expected empty error proves that the function cleared it
  // rather than leaving it.
  Outcome out{-1, "stale", "stale"};
  out.code = SolveTextVariables(text, &out.result, &out.error, time);
  return out;
}

// Every date and time part, laid out as a basic ISO time, so a test can see at once whether any
// one of them was replaced.
const char* const kAllParts = "<*year*><*month*><*day*>T<*hour*><*minute*><*second*>";

// Runs the cases shared with the self-test suite; each case's error kind chooses whether the error
// text is ignored, must be empty, must not be empty or must equal the case's text.
TEST(SolveTextVariables, SharedCases) {
  for (const TextVariableCase& c : TextVariableCases()) {
    const TextVariableOutcome got = SolveTextVariableCase(c);
    EXPECT_EQ(got.code, c.code) << "case at line " << c.line;
    EXPECT_EQ(got.result, got.expected_result) << "case at line " << c.line;
    switch (c.error) {
      case CaseError::kNotChecked:
        break;
      case CaseError::kEmpty:
        EXPECT_EQ(got.error, "") << "case at line " << c.line;
        break;
      case CaseError::kNotEmpty:
        EXPECT_NE(got.error, "") << "case at line " << c.line;
        break;
      case CaseError::kText:
        EXPECT_EQ(got.error, c.expected) << "case at line " << c.line;
        break;
    }
  }
}

TEST(SolveTextVariables, DateAndTimeVariables) {
  struct Case {
    const char* time;
    const char* input;
    const char* result;
  };
  const Case cases[] = {
      // ISO weeks: 1 January 2016 still belongs to week 53 of 2015.
      {"20160101T000000", "<*weeknumber*>", "53"},
      {"20130109T230959", "log-<*date*>-<*date*>.txt", "log-20130109-20130109.txt"},
  };
  for (const Case& c : cases) {
    const std::tm time = TimeOf(c.time);
    const Outcome got = Solve(c.input, &time);
    EXPECT_EQ(got.code, PSFC_OK) << c.input;
    EXPECT_EQ(got.result, c.result) << c.input;
    EXPECT_EQ(got.error, "") << c.input;
  }
  // A marker pair with no name between the markers gives PSFC_NOPARMS and leaves the text as it
  // was.
  const std::tm time = TimeOf("20130109T230959");
  const Outcome got = Solve("<*>", &time);
  EXPECT_EQ(got.code, PSFC_NOPARMS);
  EXPECT_EQ(got.result, "<*>");
}

TEST(SolveTextVariables, UnknownVariables) {
  const std::tm time = TimeOf("20130109T230959");
  struct Case {
    const char* input;
    const char* result;
    const char* error;
  };
  const Case cases[] = {
      {"<*<**>dayofweek<*", "<*<**>dayofweek<*",
       "invalid parameter syntax, unknown parameter <*<**>"},
      {"<**>", "<**>", "invalid parameter syntax, unknown parameter <**>"},
      {"<*nonexistant*>", "<*nonexistant*>",
       "invalid parameter syntax, unknown parameter <*nonexistant*>"},
      // The others are still replaced; the first error is the one reported.
      {"<*nope1*>-<*year*>-<*nope2*>", "<*nope1*>-2013-<*nope2*>",
       "invalid parameter syntax, unknown parameter <*nope1*>"},
  };
  for (const Case& c : cases) {
    const Outcome got = Solve(c.input, &time);
    EXPECT_EQ(got.code, PSFC_ERRORS) << c.input;
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.error, c.error);
  }
}

// Day 32 and a zeroed std::tm, whose day is 0, are both invalid: then no variable is replaced, not
// even <*user*>, which needs no time, and the error names the time.
TEST(SolveTextVariables, InvalidTimeLeavesEveryVariable) {
  std::tm invalid = TimeOf("20130109T230959");
  invalid.tm_mday = 32;
  for (const std::tm& time : {invalid, std::tm{}}) {
    const Outcome got = Solve(std::string(kAllParts) + "<*user*>", &time);
    EXPECT_EQ(got.code, PSFC_ERRORS);
    EXPECT_EQ(got.result, std::string(kAllParts) + "<*user*>");
    EXPECT_EQ(got.error, "invalid current time");
  }
}

// Names from the environment match in any case; a variable whose value is empty counts as unknown.
TEST(SolveTextVariables, EnvironmentIgnoresCase) {
  ::setenv("CORV_TEXTVAR_TEST", "va<*year*>lue", 1);
  ::setenv("CORV_TEXTVAR_EMPTY", "", 1);
  const std::tm time = TimeOf("20130109T230959");
  Outcome got = Solve("x<*corv_textvar_test*>y", &time);
  EXPECT_EQ(got.code, PSFC_OK);
  // Values are not searched for variables of their own.
  EXPECT_EQ(got.result, "xva<*year*>luey");
  got = Solve("<*CORV_TEXTVAR_EMPTY*>", &time);
  EXPECT_EQ(got.code, PSFC_ERRORS);
  EXPECT_EQ(got.error, "invalid parameter syntax, unknown parameter <*CORV_TEXTVAR_EMPTY*>");
  ::unsetenv("CORV_TEXTVAR_TEST");
  ::unsetenv("CORV_TEXTVAR_EMPTY");
}

// Every variable is replaced where it stands, in one pass over the text: a
// line of a mebibyte full of variables, and values that hold variable names.
TEST(SolveTextVariables, LongLinesAndValuesThatLookLikeVariables) {
  const std::tm time = TimeOf("20130109T230959");
  std::string line;
  std::string expected;
  // Each piece adds 17 characters to the line and 8 to the result, so the loop stops after 61,681
  // pieces, at 1,048,577 characters.
  while (line.size() < (1u << 20)) {
    line += "a<*year*>-<*DAY*>";
    expected += "a2013-09";
  }
  Outcome got = Solve(line, &time);
  EXPECT_EQ(got.code, PSFC_OK);
  // EXPECT_TRUE on the comparison keeps a failure from printing both megabyte texts.
  EXPECT_TRUE(got.result == expected);

  ::setenv("CORV_TEXTVAR_LOOKALIKE", "<*year*>", 1);
  // The inserted value "<*year*>" stays literal while the later <*year*> is replaced, so inserted
  // text is not searched again.
  got = Solve("<*corv_textvar_lookalike*>/<*year*>", &time);
  EXPECT_EQ(got.code, PSFC_OK);
  EXPECT_EQ(got.result, "<*year*>/2013");
  ::unsetenv("CORV_TEXTVAR_LOOKALIKE");
}

// The outputs may be null; the returned code alone still tells success apart from an unknown name.
TEST(SolveTextVariables, NullOutputsAreAllowed) {
  const std::tm time = TimeOf("20130109T230959");
  EXPECT_EQ(SolveTextVariables("<*year*>", nullptr, nullptr, &time), PSFC_OK);
  EXPECT_EQ(SolveTextVariables("<*nope*>", nullptr, nullptr, &time), PSFC_ERRORS);
}

}  // namespace
