/*
 * Drives the condition language's text, number and machine-query functions through whole
 * conditions, and checks two helpers directly. Each row in the Texts and MachineQueries tables is
 * compiled and evaluated with Evaluate from the test support header. Texts rows must evaluate to
 * true, so each expected result is written into the condition as an equality, while MachineQueries
 * rows give the expected value beside the condition. Refusal rows compare the exact error text,
 * engine error code included. ListMatchesPattern and LeadingInteger32 are called without a parser.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "conditions/system_lists.hpp"
#include "conditions/value_text.hpp"
#include "unit/conditions/condition_test_support.hpp"
#include "unit/test_support/temp_folder.hpp"

namespace {

using condition_test::Evaluate;

// Follows the /proc/self/exe link to get the running test binary's file name, which the process
// query must then find; this ties those rows to the Linux proc file system.
std::string ProgramName() {
  return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}

// Sets a mixed-case variable holding a non-ASCII letter so a row can look it up under a name
// written in other case; it is removed again at the end.
TEST(ConditionFunctions, Texts) {
  ::setenv("CORVANTIS_TEST_MIXED", "MiXed Ä", 1);
  // Each row must be true. pad never truncates, a negative width leaves the value as is, an empty
  // fill pads with spaces, and only the fill's first character is used; widths and mid positions
  // count characters, not UTF-8 bytes. Numbers become text in double form, so 1234567 gives
  // 1.23457e+06. value reads a leading integer, clamps to the 32-bit range and truncates 3.7 to 3.
  // extract gives empty for an invalid pattern or one without a group. to_lower leaves Ä
  // unchanged.
  const std::string cases[] = {
      "pad(\"abc\", 2, \"x\") = \"abc\"",
      "pad(5, 3, \"\") = \"  5\"",
      "pad(\"é\", 3, \"ßx\") = \"ßßé\"",
      "pad(1, -4, \"0\") = \"1\"",
      "concat(1234567, \"\") = \"1.23457e+06\"",
      "concat(true, 0.5) = \"true0.5\"",
      "mid(\"äöü\", 2, 1) = \"ö\"",
      "value(\"  -42x\") = -42",
      "value(\"99999999999\") = 2147483647",
      "value(\"-99999999999\") = -2147483648",
      "value(3.7) = 3",
      "extract(\"abc\", \"b(\") = \"\"",
      "extract(\"abc\", \"b\") = \"\"",
      "extract(\"Größe=12\", \"ö(.)\") = \"ß\"",
      "extract_value(\"a.b=5\", \"a.b\") = 5",
      "extract_value(\"x=5\", \"(\") = 0",
      "is_lowercase(\"\") and is_lowercase(\"12 -\") and is_lowercase(123)",
      "to_lower(\"ÄBC\") = \"Äbc\"",
      "get_env(\"corvantis_test_MIXED\") = \"mixed Ä\"",
      "get_env(\"CORVANTIS_TEST_NOT_SET\") = 0",
  };
  for (const std::string& condition : cases) {
    const condition_test::Outcome outcome = Evaluate(condition);
    // ok and value are checked separately, so an evaluation error and a false result show up as
    // different failures.
    EXPECT_TRUE(outcome.ok) << condition << " : " << outcome.error;
    EXPECT_TRUE(outcome.value) << condition;
  }
  ::unsetenv("CORVANTIS_TEST_MIXED");
}

TEST(ConditionFunctions, Refusals) {
  // Each row must fail with exactly this text. Width 65537 is refused, pad needs all three
  // parameters, and a list or text passed where text or a number is needed is reported with the
  // offending value.
  const std::pair<std::string, std::string> cases[] = {
      {"pad(1, 65537, \"0\") = \"\"",
       "Can't evaluate function/operator \"pad\": Parameter 2 of function \"pad\" is invalid. "
       "(Error Code: 44)"},
      {"pad(1, 2) = \"\"", "Too few parameters passed to function \"pad\". (Error Code: 18)"},
      {"concat({1}, \"\") = \"\"",
       "\"concat\" got a list where it needs text (the value 1) (Error Code: 44)"},
      {"mid(\"abc\", \"1\", 1) = \"a\"",
       "\"mid\" got text where it needs a number (the value \"1\") (Error Code: 44)"},
  };
  for (const auto& [condition, error] : cases) {
    const condition_test::Outcome outcome = Evaluate(condition);
    EXPECT_FALSE(outcome.ok) << condition;
    EXPECT_EQ(outcome.error, error) << condition;
  }
  // The other side of the width limit: 65536 is still accepted and evaluates to a non-empty
  // result.
  EXPECT_TRUE(Evaluate("pad(1, 65536, \"0\") <> \"\"").value);
}

TEST(ConditionFunctions, MachineQueries) {
  const test_support::TempFolder temp("corvantis-functions");
  const std::filesystem::path folder = temp.Path();
  const std::string file = (folder / "a.txt").string();
  std::ofstream(file) << "x";
  const std::string dir = folder.string();
  // file_exists and folder_exists are each false for the other kind, for a missing path and for an
  // empty string. running_process_exists takes names separated by commas or spaces and is true if
  // any one is running. ip_address_matches accepts a trailing * and gives false, not an error, for
  // an impossible address.
  const std::pair<std::string, bool> cases[] = {
      {"file_exists(\"" + file + "\")", true},
      {"file_exists(\"" + dir + "\")", false},
      {"folder_exists(\"" + dir + "\")", true},
      {"folder_exists(\"" + file + "\")", false},
      {"file_exists(\"" + dir + "/missing\") or folder_exists(\"" + dir + "/missing\")", false},
      {"file_exists(\"\")", false},
      {"running_process_exists(\"" + ProgramName() + "\")", true},
      {"running_process_exists(\"no-such-program, " + ProgramName() + "\")", true},
      {"running_process_exists(\"no-such-program other\")", false},
      {"running_process_exists(\"\")", false},
      {"ip_address_matches(\"127.0.0.1\")", true},
      {"ip_address_matches(\"127.*\")", true},
      {"ip_address_matches(\"300.1.1.1\")", false},
  };
  for (const auto& [condition, value] : cases) {
    const condition_test::Outcome outcome = Evaluate(condition);
    EXPECT_TRUE(outcome.ok) << condition << " : " << outcome.error;
    EXPECT_EQ(outcome.value, value) << condition;
  }
}

// Matching ignores case and takes * wildcards; patterns may be separated by commas or spaces. A
// pattern must cover a whole name, so vandrel.exe misses vandrel. A blank pattern list matches
// nothing, and an empty name list matches nothing even for *.
TEST(ConditionFunctions, ListMatching) {
  const std::vector<std::string> names = {"Tamberlyn.exe", "vandrel"};
  EXPECT_TRUE(ListMatchesPattern("x, tamberlyn.*", names));
  EXPECT_TRUE(ListMatchesPattern("zz vand*", names));
  EXPECT_FALSE(ListMatchesPattern("vandrel.exe", names));
  EXPECT_FALSE(ListMatchesPattern(" , ", names));
  EXPECT_FALSE(ListMatchesPattern("*", {}));
}

// Skips leading blanks and tabs, takes an optional sign and stops at the first non-digit. It gives
// 0 when no digit follows, and clamps to the 32-bit range, so 2147483648 becomes 2147483647.
TEST(ConditionFunctions, LeadingInteger) {
  EXPECT_EQ(LeadingInteger32(""), 0);
  EXPECT_EQ(LeadingInteger32(" \t+12abc"), 12);
  EXPECT_EQ(LeadingInteger32("-"), 0);
  EXPECT_EQ(LeadingInteger32("2147483648"), 2147483647);
}

}  // namespace
