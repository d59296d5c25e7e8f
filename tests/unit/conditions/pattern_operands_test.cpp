/*
 * Tests ChoosePatternOperands, which respells each text operator according to whether its operands
 * are literal patterns or values of the object. It also tests what that choice means when
 * conditions are evaluated on S3 objects built by MakeObject. The cases show that only text the
 * user wrote acts as a pattern: keys and metadata values holding "*", "?" or "[" are compared as
 * plain text. Error messages keep the operator as the user wrote it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "conditions/expression_scanner.hpp"
#include "conditions/pattern_operands.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

using condition_test::MakeObject;

// Evaluates a condition written with single quotes for the double ones, as
// -cond takes it.
condition_test::Outcome EvaluateOn(std::string condition, const AWS_S3_Object& object) {
  // Every single quote becomes a double one, so a condition written here cannot hold a literal
  // single quote.
  std::replace(condition.begin(), condition.end(), '\'', '"');
  return condition_test::EvaluateOn(condition, object);
}

// The form of each text operator, as the engine is given the condition
// (lower case, literals kept): the plain identifier keeps its own rule,
// "Matches" reads the left operand as the pattern, "matcheS" the right one,
// upper case none.
TEST(PatternOperands, FormChosenByOperand) {
  // A side built only of literals, or of functions of literals, counts as a pattern, so
  // concat("a", "*") and to_lower("A*") pick matcheS; any identifier makes a side a value. In the
  // ternary cases the operator binds to the last branch only: "x" matches "b*" has two literals
  // and stays lower case, while s3_name matches "b*" becomes matcheS. Each line of a multi-line
  // condition is chosen on its own. Only matches has mixed-case forms; the other operators stay
  // lower case with a literal on the right and go upper case otherwise.
  const std::pair<std::string, std::string> cases[] = {
      {"s3_name matches \"a*.txt\"", "s3_name matcheS \"a*.txt\""},
      {"\"a*.txt\" matches s3_name", "\"a*.txt\" Matches s3_name"},
      {"\"*.txt\" matches \"notes.txt\"", "\"*.txt\" matches \"notes.txt\""},
      {"s3_name matches x_amz_meta_p", "s3_name MATCHES x_amz_meta_p"},
      {"name matches s3_name", "name MATCHES s3_name"},
      {"to_lower(s3_name) matches \"a*\"", "to_lower(s3_name) matcheS \"a*\""},
      {"s3_name matches concat(\"a\", \"*\")", "s3_name matcheS concat(\"a\", \"*\")"},
      {"concat(s3_name, \"x\") matches to_lower(\"A*\")",
       "concat(s3_name, \"x\") matcheS to_lower(\"A*\")"},
      {"(s3_name matches \"a*\") = false", "(s3_name matcheS \"a*\") = false"},
      {"s3_name matches \"a*\" = false", "s3_name matcheS \"a*\" = false"},
      {"s3_size > 5 and s3_name matches \"a*\" or \"b*\" matches name",
       "s3_size > 5 and s3_name matcheS \"a*\" or \"b*\" Matches name"},
      {"s3_size > 1 ? s3_name : \"x\" matches \"b*\"",
       "s3_size > 1 ? s3_name : \"x\" matches \"b*\""},
      {"s3_size > 1 ? \"x\" : s3_name matches \"b*\"",
       "s3_size > 1 ? \"x\" : s3_name matcheS \"b*\""},
      {"\"a\" matches \"b\"\ns3_name matches \"c\"", "\"a\" matches \"b\"\ns3_name matcheS \"c\""},
      {"s3_name contains \"a*\"", "s3_name contains \"a*\""},
      {"\"abc\" contains s3_name", "\"abc\" CONTAINS s3_name"},
      {"s3_name starts_with x_amz_meta_p", "s3_name STARTS_WITH x_amz_meta_p"},
      {"s3_name ends_with name", "s3_name ENDS_WITH name"},
      {"s3_name regex_matches x_amz_meta_p", "s3_name REGEX_MATCHES x_amz_meta_p"},
      {"s3_name regex_matches \"a.*\"", "s3_name regex_matches \"a.*\""},
      {"s3_name isoneof {\"a*\"}", "s3_name isoneof {\"a*\"}"},
      // Nothing the engine can read as operands: its message names the
      // operator as written.
      {"matches \"x\"", "matches \"x\""},
      {"s3_name + matches \"x\"", "s3_name + matches \"x\""},
      {"s3_name matches", "s3_name matches"},
  };
  // The precedences decide which operands each operator takes, as the "= false" and "and ... or"
  // cases show.
  CParserS3 parser;
  for (const auto& [text, chosen] : cases) {
    EXPECT_EQ(ChoosePatternOperands(text, parser.OperatorPrecedences()), chosen) << text;
  }
}

// Keys may hold "*", "?" and "[": only the user's pattern selects.
TEST(PatternOperands, AnObjectsNameIsNeverAPattern) {
  struct Case {
    std::string condition;
    std::string key;
    bool selected;
  };
  // A key such as "*" or "report-*.txt" selects only where the pattern matches it as literal text,
  // and case is ignored both ways: "OTHER.TXT" selects other.txt, and "AB.TXT" is found in
  // "xab.txtx". The "= false" case on key "*" is true because the key is no pattern, so the inner
  // test fails and its negation selects. With s3_name on the right of regex_matches, key ".*" does
  // not match "ab.txt" but key "ab.txt" does, so the key's dot stands for itself.
  const Case cases[] = {
      {"s3_name matches 'other.txt'", "other.txt", true},
      {"s3_name matches 'other.txt'", "*", false},
      {"s3_name matches 'other.txt'", "x/*", false},
      {"s3_name matches 'report-2024.txt'", "report-*.txt", false},
      {"s3_name matches 'a*.txt'", "ab.txt", true},
      {"s3_name matches 'a*.txt'", "a?.txt", true},
      {"s3_name matches 'a*.txt'", "*", false},
      {"s3_name matches 'report-*.txt'", "report-*.txt", true},
      {"s3_name matches 'a[1].txt'", "a[1].txt", true},
      {"s3_name matches 'ab.txt'", "a[b].txt", false},
      {"'a*.txt' matches s3_name", "ab.txt", true},
      {"'a*.txt' matches s3_name", "*", false},
      {"'other.txt' matches s3_name", "*", false},
      {"(s3_name matches 'other.txt') = false", "*", true},
      {"s3_name matches 'OTHER.TXT'", "other.txt", true},
      {"to_lower(s3_name) matches 'a*'", "AB.txt", true},
      {"to_lower(s3_name) matches 'a*'", "*", false},
      {"s3_name contains 'b'", "ab.txt", true},
      {"'xab.txtx' contains s3_name", "*", false},
      {"'xab.txtx' contains s3_name", "AB.TXT", true},
      {"'ab.txt' starts_with s3_name", "*", false},
      {"'ab.txt' ends_with s3_name", "*", false},
      {"'ab.txt' regex_matches s3_name", ".*", false},
      {"'ab.txt' regex_matches s3_name", "ab.txt", true},
  };
  for (const Case& c : cases) {
    // Every object has size 5; only the key varies between cases.
    const condition_test::Outcome outcome = EvaluateOn(c.condition, MakeObject(c.key, 5));
    EXPECT_TRUE(outcome.ok) << c.condition << " on " << c.key << ": " << outcome.error;
    EXPECT_EQ(outcome.value, c.selected) << c.condition << " on " << c.key;
  }
}

// Two values of objects or files: neither is a pattern, the texts are
// compared as they are.
TEST(PatternOperands, TwoValuesCompareAsTexts) {
  struct Case {
    std::string condition;
    std::string metadata;
    bool selected;
  };
  // Value against value, matches and contains still ignore case ("A.TXT" and ".T" select a.txt)
  // but read "*" literally. regex_matches compares case-sensitively, so only "a.txt" selects.
  const Case cases[] = {
      {"s3_name matches x-amz-meta-p", "*", false},
      {"s3_name matches x-amz-meta-p", "A.TXT", true},
      {"s3_name contains x-amz-meta-p", "*", false},
      {"s3_name contains x-amz-meta-p", ".T", true},
      {"s3_name starts_with x-amz-meta-p", "a*", false},
      {"s3_name ends_with x-amz-meta-p", "*.txt", false},
      {"s3_name regex_matches x-amz-meta-p", ".*", false},
      {"s3_name regex_matches x-amz-meta-p", "A.txt", false},
      {"s3_name regex_matches x-amz-meta-p", "a.txt", true},
  };
  for (const Case& c : cases) {
    AWS_S3_Object object = MakeObject("a.txt", 5);
    // The metadata header supplies the right operand, so both sides of each condition are values
    // of the object.
    object.headers["x-amz-meta-p"] = c.metadata;
    const condition_test::Outcome outcome = EvaluateOn(c.condition, object);
    EXPECT_TRUE(outcome.ok) << c.condition << " with " << c.metadata << ": " << outcome.error;
    EXPECT_EQ(outcome.value, c.selected) << c.condition << " with " << c.metadata;
  }
}

TEST(PatternOperands, MessagesNameTheOperatorAsWritten) {
  // s3_size is a number, so the operator's type check fails before any matching is tried.
  const condition_test::Outcome outcome = EvaluateOn("s3_size matches 'a*'", MakeObject("a", 5));
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("\"matches\" got a number where it needs text"), std::string::npos)
      << outcome.error;
  // The internal spelling matcheS, chosen because the right side is a literal, must not appear in
  // the message.
  EXPECT_EQ(outcome.error.find("matcheS"), std::string::npos) << outcome.error;
}

}  // namespace
