/*
 * Runs the condition language end to end through CParserS3 and the shared helpers. It covers truth
 * values on a sample object, error texts, text results, which kinds of variables a condition
 * needs, the listing of variable values, and the mapping between header and variable names. The
 * calls keep one order: SetCondition, then ResetVariables and SetS3ObjectVariables, then
 * EvaluateCondition or EvaluateToText. A failed SetCondition keeps its error until a later
 * SetCondition succeeds. A random test checks that no input lets anything escape.
 */
#include <gtest/gtest.h>

#include <random>

#include "conditions/header_variable_names.hpp"
#include "conditions/parser_s3.hpp"
#include "foundation/time_texts.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

using condition_test::Evaluate;
using condition_test::EvaluateOn;
using condition_test::EvaluateText;
using condition_test::MakeObject;

TEST(ConditionEvaluator, LanguageCases) {
  const AWS_S3_Object photo = MakeObject("photos/2014/Photo.JPG", 5000);
  struct Case {
    std::string condition;
    bool value;
  };
  // Names and keywords ignore case, but compared texts do not, and an empty or blank condition is
  // true. and does not bind tighter than or: true or false gives true, which and false then makes
  // false. % binds looser than + and *: (1 + 7) % 4 = 0 and 7 % (4 * 2) = 7. A comma list takes
  // its last value, // joins texts, and a backslash stays as typed unless it escapes a quote, so
  // C:\temp is 7 characters. isoneof matches patterns without regard to case; regex_matches does
  // so only with (?i).
  const Case cases[] = {
      {"", true},
      {"  \t ", true},
      {"S3_Name = \"Photo.JPG\"", true},
      {"s3_name = \"Photo.JPG\" AnD S3_SIZE > 1000", true},
      {"s3_name = \"photo.jpg\"", false},
      {"FalsE or TRUE", true},
      {"true or false and false", false},
      {"true xor true", false},
      {"true xor false", true},
      {"s3_name contains \"photo\" and s3_size > 1", true},
      {"s3_size % 2 = 0", true},
      {"1 + 5 % 4 = 2", true},
      {"1 + 7 % 4 = 0", true},
      {"7 % 4 * 2 = 7", true},
      {"s3_name regex_matches \"P.*\\.JPG\"", true},
      {"s3_name regex_matches \"p.*\\.jpg\"", false},
      {"s3_name regex_matches \"(?i)p.*\\.jpg\"", true},
      {"s3_path = \"photos/2014/Photo.JPG\" and s3_extension = \".JPG\"", true},
      {"false, s3_size = 5000", true},
      {"s3_size = 5000,\nfalse", false},
      {"concat(\"a\", \"b\") = \"ab\"\tand\r\ntrue", true},
      {"s3_name isoneof {\"*.jpg\", \"*.png\"}", true},
      {"s3_name isnotoneof {\"*.JPG\"}", false},
      {"\"C:\\temp\" = concat(\"C:\", \"\\temp\")", true},
      {"strlen(\"C:\\temp\") = 7", true},
      {"\"a\\\"b\" = concat(\"a\", \"\\\"b\")", true},
      {"\"x-amz-meta-Foo\" = concat(\"x-amz-\", \"meta-Foo\")", true},
      {"toupper(\"ab\") // \"c\" = \"ABc\"", true},
      {"s3_size <> 5000", false},
  };
  for (const Case& c : cases) {
    const condition_test::Outcome outcome = EvaluateOn(c.condition, photo);
    EXPECT_TRUE(outcome.ok) << c.condition << " : " << outcome.error;
    EXPECT_EQ(outcome.value, c.value) << c.condition;
  }
}

// If the header-name conversion were applied inside the braces, content-type.txt would read
// content_type.txt and the first test would come out true.
TEST(ConditionEvaluator, BraceListsKeepTheirText) {
  // Header names inside a brace list are file names, not variables.
  const AWS_S3_Object file = MakeObject("docs/content-type.txt", 10);
  EXPECT_FALSE(EvaluateOn("s3_name isnotoneof {\"content-type.txt\"}", file).value);
  EXPECT_TRUE(EvaluateOn("s3_name isoneof {\"Content-Type.TXT\"}", file).value);
}

TEST(ConditionEvaluator, ErrorsAndTheirTexts) {
  struct Case {
    std::string condition;
    std::string error;
  };
  // An unknown name gets a suggestion and is shown with hyphens where underscores were typed. The
  // remainder of the smallest 64-bit value by -1 is refused as an overflow, since its quotient,
  // 2^63, does not fit.
  const Case cases[] = {
      {"1 + 1", "Expression does not evaluate to 'true' or 'false'"},
      {"(1", "Missing parenthesis. (Error Code: 12)"},
      {"7 % 0 = 1",
       "Can't evaluate function/operator \"%\": Division by zero occurred. (Error Code: 44)"},
      {"(-9223372036854775807 - 1) % -1 = 0",
       "Possible arithmetic overflow occurred in function/operator \"%\". (Error Code: 45)"},
      {"true and 2",
       "\"and\" got a number where it needs true or false; and, or and xor join tests, such as "
       "s3_size > 0 and s3_age_days > 30 (Error Code: 44)"},
      // The engine reads the operator "or" before a name that starts with it.
      {"order_x = 1", "Unexpected operator \"or\" found at position 0. (Error Code: 0)"},
      {"cache_controlx = 1",
       "Undefined token \"cache-controlx\" found at position 0. Did you mean cache-control? "
       "(Error Code: 1)"},
      {"size > 5",
       "Undefined token \"size\" found at position 0. Did you mean s3_size? (Error Code: 1)"},
      {"s3_name contains 5",
       "\"contains\" got a number where it needs text; write texts in quotes, such as '5' "
       "(Error Code: 44)"},
      {"\"abc", "Unterminated string starting at position 0. (Error Code: 16)"},
  };
  for (const Case& c : cases) {
    const condition_test::Outcome outcome = EvaluateOn(c.condition, MakeObject("a.txt", 3));
    EXPECT_FALSE(outcome.ok) << c.condition;
    EXPECT_EQ(outcome.error, c.error) << c.condition;
  }
}

TEST(ConditionEvaluator, FailedConditionStaysFailed) {
  CParserS3 parser;
  // A parser with no condition set evaluates to true and to an empty text, overwriting the text
  // passed in.
  bool value = true;
  EXPECT_TRUE(parser.EvaluateCondition(value));  // fresh
  EXPECT_TRUE(value);
  std::string text = "stale";
  EXPECT_TRUE(parser.EvaluateToText(text));
  EXPECT_EQ(text, "");

  EXPECT_FALSE(parser.SetCondition("s3_size >"));
  const std::string error = parser.GetLastErrorText();
  EXPECT_NE(error.find(" (Error Code: "), std::string::npos) << error;
  // Setting variables after a failed SetCondition does not clear the error. Both evaluations fail
  // with the same text, and the value is set to false.
  parser.ResetVariables();
  EXPECT_TRUE(parser.SetS3ObjectVariables(MakeObject("a", 1), nullptr, false));
  EXPECT_FALSE(parser.EvaluateCondition(value));
  EXPECT_FALSE(value);
  EXPECT_EQ(parser.GetLastErrorText(), error);
  EXPECT_FALSE(parser.EvaluateToText(text));
  EXPECT_EQ(parser.GetLastErrorText(), error);

  // Only a SetCondition that succeeds clears the error.
  EXPECT_TRUE(parser.SetCondition("s3_size > 0"));
  parser.ResetVariables();
  parser.SetS3ObjectVariables(MakeObject("a", 1), nullptr, false);
  EXPECT_TRUE(parser.EvaluateCondition(value));
  EXPECT_TRUE(value);
}

TEST(ConditionEvaluator, TextResults) {
  // Whole numbers print as integers, but 10000000 comes out in exponent form, and a brace list
  // gives an empty text.
  const std::pair<std::string, std::string> cases[] = {
      {"1 + 1", "2"},         {"1024", "1024"},  {"10000000", "1e+07"}, {"0.5", "0.5"},
      {"\"Photo\"", "Photo"}, {"3 > 2", "true"}, {"{1, 2}", ""},
  };
  for (const auto& [condition, text] : cases) {
    const condition_test::Outcome outcome = EvaluateText(condition);
    EXPECT_TRUE(outcome.ok) << condition << " : " << outcome.error;
    EXPECT_EQ(outcome.text, text) << condition;
  }
}

TEST(ConditionEvaluator, LongErrorsAreCut) {
  // The full message runs past 300 characters, so it is cut to its first 250 and ends with three
  // dots.
  const std::string name(300, 'q');
  const condition_test::Outcome outcome = Evaluate(name + " = 1");
  ASSERT_FALSE(outcome.ok);
  const std::string full = "Undefined token \"" + name + "\" found at position 0. (Error Code: 1)";
  EXPECT_EQ(outcome.error, full.substr(0, 250) + "...");
}

TEST(ConditionEvaluator, HugeAndDeepConditionsDoNotCrash) {
  std::string long_condition = "s3_size > 1";
  while (long_condition.size() < 9980) long_condition += " and s3_size > 1";
  EXPECT_TRUE(EvaluateOn(long_condition, MakeObject("a", 5)).value);
  long_condition += " and s3_size > 1";
  const condition_test::Outcome too_long = EvaluateOn(long_condition, MakeObject("a", 5));
  EXPECT_FALSE(too_long.ok);
  EXPECT_EQ(too_long.error, "Expression longer than 10000 characters! (Error Code: -1)");
  // The nesting is 10004 characters in all, so a refusal counts as well as true; the test only
  // needs it to end without crashing. The 10000 commas fit the limit but must still fail.
  const std::string deep = std::string(5000, '(') + "true" + std::string(5000, ')');
  const condition_test::Outcome outcome = EvaluateOn(deep, MakeObject("a", 5));
  EXPECT_TRUE(!outcome.ok || outcome.value);
  EXPECT_FALSE(EvaluateOn(std::string(10000, ','), MakeObject("a", 5)).ok);
}

TEST(ConditionEvaluator, UsageFlags) {
  struct Case {
    std::string condition;
    bool headers;
    bool acl;
    bool s3;
  };
  // Header variables include those worked out from headers, such as the age and expiry ones. Any
  // object variable counts as an S3 one, while curr_year and names the engine does not know count
  // as neither. SetCondition accepts unknown names; only evaluation reports them.
  const Case cases[] = {
      {"s3_size > 1000", false, false, true},
      {"x-amz-meta-color = \"red\"", true, false, true},
      {"X-Amz-Meta-Color = \"red\"", true, false, true},
      {"content-type = \"text/plain\"", true, false, true},
      {"x-amz-server-side-encryption=\"AES256\"", true, false, true},
      {"s3_object_max_age > 10", true, false, true},
      {"glacier_restored", true, false, true},
      {"expiry_days > 3", true, false, true},
      {"restore_expiry_date = \"\"", true, false, true},
      {"s3_acl_allusers = \"READ\"", false, true, true},
      {"s3_acl_is_private", false, true, true},
      {"s3_acl contains \"AllUsers\"", false, true, true},
      {"s3_storage_class=\"GLACIER\"", false, false, true},
      {"curr_year > 2000", false, false, false},
      {"size > 5 and name = \"a\"", false, false, false},
  };
  for (const Case& c : cases) {
    CParserS3 parser;
    ASSERT_TRUE(parser.SetCondition(c.condition)) << c.condition;
    EXPECT_EQ(parser.UsesHeaderVariables(), c.headers) << c.condition;
    EXPECT_EQ(parser.UsesAclVariables(), c.acl) << c.condition;
    EXPECT_EQ(parser.UsesS3Variables(), c.s3) << c.condition;
    // The flags come from the condition, so resetting the variables leaves them as they were.
    parser.ResetVariables();
    EXPECT_EQ(parser.UsesHeaderVariables(), c.headers) << c.condition;
    EXPECT_EQ(parser.UsesAclVariables(), c.acl) << c.condition;
  }
}

TEST(ConditionEvaluator, VariablesText) {
  CParserS3 parser;
  ASSERT_TRUE(parser.SetCondition("true"));
  EXPECT_EQ(parser.GetVariablesText(), "No constants found in expression.");

  ASSERT_TRUE(parser.SetCondition(
      "s3_size > 1 and x-amz-meta-color = \"red\" and s3_size < 9 and s3_timestamp > 0"));
  parser.ResetVariables();
  AWS_S3_Object object = MakeObject(
      "a", 5,
      boost::posix_time::ptime(boost::gregorian::date(2016, 2, 10), boost::posix_time::hours(14)));
  object.headers["x-amz-meta-color"] = "blue";
  ASSERT_TRUE(parser.SetS3ObjectVariables(object, nullptr, false));
  // Only variables read from the object are listed, each once, in order of first use and with its
  // value. Texts are quoted, and the timestamp is given in local time.
  EXPECT_EQ(parser.GetVariablesText(), "s3_size = 5; x-amz-meta-color = \"blue\"; s3_timestamp = " +
                                           PTimeUTC_2_LocalString(object.LastModified));
}

TEST(ConditionEvaluator, NameConversions) {
  const std::pair<std::string, std::string> cases[] = {
      {"x-amz-server-side-encryption", "x_amz_server_side_encryption"},
      {"x-amz-meta-my-key = 1", "x_amz_meta_my_key = 1"},
      {"CACHE-Control", "cache_control"},
      {"Content-Type and x-amz-meta-a-b-c", "content_type and x_amz_meta_a_b_c"},
      {"x-amz-meta-", "x_amz_meta_"},
      {"x-amz-restore contains \"ongoing\"", "x_amz_restore contains \"ongoing\""},
      {"x-amz-expiration and x-amz-version-id", "x_amz_expiration and x_amz_version_id"},
      {"x-amz-website-redirect-location", "x_amz_website_redirect_location"},
  };
  // The conversion lowercases, turns each hyphen into an underscore and leaves the rest of the
  // text alone, so the length does not change. VariableToHeaderNames turns the underscores back.
  for (const auto& [header, variable] : cases) {
    EXPECT_EQ(HeaderToVariableNames(header), variable);
    EXPECT_EQ(header.size(), HeaderToVariableNames(header).size());
  }
  EXPECT_EQ(VariableToHeaderNames("x_amz_server_side_encryption"), "x-amz-server-side-encryption");
  EXPECT_EQ(VariableToHeaderNames("x_amz_meta_my_key = 1"), "x-amz-meta-my-key = 1");
}

}  // namespace

namespace {

// Random token soup: whatever the text, the evaluator answers with a result
// or an error text and never lets anything escape.
TEST(ConditionEvaluator, RandomTextsNeverEscape) {
  const char* tokens[] = {"s3_size",  "s3_name",     "x-amz-meta-a",
                          "s3_acl_x", "expiry_days", "(",
                          ")",        "{",           "}",
                          "[",        "]",           ",",
                          "\"a\"",    "\"",          "\\",
                          "and",      "or",          "xor",
                          "=",        "<>",          "%",
                          "+=",       "?",           ":",
                          "1",        "0",           "-",
                          "matches",  "isoneof",     "pad(",
                          "mid(",     "\t",          "\n",
                          "ä",        "true",        "//"};
  // A fixed seed yields the same 3000 conditions on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  const AWS_S3_Object object = MakeObject("dir/a.jpg", 7);
  // Each condition is 1 to 9 tokens, each followed by a blank. Return values are ignored, except
  // that a failed evaluation must leave an error text.
  for (int round = 0; round < 3000; ++round) {
    std::string condition;
    const int length = 1 + static_cast<int>(random() % 9);
    for (int i = 0; i < length; ++i) {
      condition += tokens[random() % (sizeof(tokens) / sizeof(tokens[0]))];
      condition += ' ';
    }
    CParserS3 parser;
    parser.SetCondition(condition);
    parser.ResetVariables();
    parser.SetS3ObjectVariables(object, nullptr, true);
    bool value = false;
    std::string text;
    if (!parser.EvaluateCondition(value)) {
      EXPECT_FALSE(parser.GetLastErrorText().empty()) << condition;
    }
    parser.EvaluateToText(text);
    parser.GetVariablesText();
  }
}

}  // namespace
