/*
 * Checks that type conflicts found by the condition engine come back as plain sentences, while
 * other engine errors keep the engine's own words. Each sentence names the operator, what it got,
 * the variable involved and what to write instead. Conditions are run against one sample object
 * through the shared test support, and the rewording function is also called directly.
 */
#include "conditions/condition_error_words.hpp"

#include <gtest/gtest.h>

#include "unit/conditions/condition_test_support.hpp"

namespace {

// Type conflicts are told in words, with the variable next to them and what
// to write instead; the engine's type letters never reach the user.
TEST(ConditionErrorWords, TypeConflictsNameTheVariableAndTheRemedy) {
  const AWS_S3_Object object = condition_test::MakeObject("a/b.txt", 10);
  const std::string date_hint =
      "s3_date is text; compare with a date text such as '2026-12-01' or use s3_age_days "
      "(Error Code: 44)";
  // Each expected text gives the operator and what it got against what it needs, then a hint about
  // the variable. Where no variable is involved, as with a literal number after and, the hint
  // speaks of the operator or the kind of value instead.
  const std::pair<const char*, std::string> cases[] = {
      {"s3_date > 5", "\">\" got a number where it needs text: " + date_hint},
      // A date without quotes is a subtraction, so a number.
      {"s3_date >= 2026-12-01", "\">=\" got a number where it needs text: " + date_hint},
      {"5 < (s3_date)", "\"<\" got text where it needs a number: " + date_hint},
      {"s3_date > 5 and true", "\">\" got a number where it needs text: " + date_hint},
      {"s3_size > '10'",
       "\">\" got text where it needs a number: s3_size is a number; compare with a number, "
       "written without quotes, such as 1048576 (Error Code: 44)"},
      {"s3_age_days > '30'",
       "\">\" got text where it needs a number: s3_age_days is a number; compare with a number, "
       "written without quotes, such as 30 (Error Code: 44)"},
      {"x-amz-meta-color > 3",
       "\">\" got a number where it needs text: x-amz-meta-color is text; compare with a text in "
       "quotes, such as 'blue' (Error Code: 44)"},
      {"true and (s3_name)",
       "\"and\" got text where it needs true or false: s3_name is text; compare with a text in "
       "quotes, such as 'report.pdf' (Error Code: 44)"},
      {"s3_size > 1 and 5",
       "\"and\" got a number where it needs true or false; and, or and xor join tests, such as "
       "s3_size > 0 and s3_age_days > 30 (Error Code: 44)"},
      {"s3_name contains 5",
       "\"contains\" got a number where it needs text; write texts in quotes, such as '5' "
       "(Error Code: 44)"},
      {"pad(1, '2', '0') = '01'",
       "\"pad\" got text where it needs a number (the value \"2\") (Error Code: 44)"},
      {"s3_name ? 1 : 2",
       "The value \"b.txt\" is text where true or false is needed; and, or and xor join tests, "
       "such as s3_size > 0 and s3_age_days > 30 (Error Code: 19)"},
      // Errors that are no type conflict stay the engine's own.
      {"concat(1) = 1", "Too few parameters passed to function \"concat\". (Error Code: 18)"},
  };
  for (const auto& [typed, expected] : cases) {
    // Cases are written with single quotes to stay readable and are turned into the double quotes
    // the engine reads. The expected texts keep their single quotes.
    std::string condition = typed;
    for (char& c : condition) {
      if (c == '\'') c = '"';
    }
    const condition_test::Outcome outcome = condition_test::EvaluateOn(condition, object);
    EXPECT_FALSE(outcome.ok) << condition;
    EXPECT_EQ(outcome.error, expected) << condition;
    // No message may keep the engine's wording of types by letter.
    EXPECT_EQ(outcome.error.find("of type '"), std::string::npos) << condition;
  }
}

TEST(ConditionErrorWords, MessagesWithoutAConflictAreKept) {
  // Without a type conflict the message comes back as given. In the second call the position, 40,
  // lies past the end of the 11-character condition, so the message is kept unchanged.
  EXPECT_EQ(WordedEngineMessage("Division by zero", "1 / 0", "/", 2, ""), "Division by zero");
  // An identifier that is not where the position says is not guessed at.
  EXPECT_EQ(WordedEngineMessage("engine text", "s3_size > 1", ">", 40,
                                "Argument 1 of function/operator \">\" is of type 's' whereas "
                                "type 'i' was expected."),
            "engine text");
}

}  // namespace
