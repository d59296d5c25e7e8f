/*
 * Evaluates literal conditions with the test parser through Evaluate and checks each text
 * operator's rules: which side is a pattern, case folding, how "*", "?", "." and braces are read,
 * and what a bad pattern yields. It also covers isoneof lists, integer "%" and its precedence,
 * equality across types and type errors. Two tests show where ParserTamb's isoneof and
 * regex_matches differ from the test parser's, and a last one covers the escape and compile
 * helpers.
 */
#include <gtest/gtest.h>

#include "conditions/parser_tamb.hpp"
#include "conditions/pattern_matching.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

using condition_test::Evaluate;

// A quoted run of 60 "a" characters, used with the nested-star regex cases below.
const std::string kUndecidable = "\"" + std::string(60, 'a') + "\"";

TEST(PatternOperators, Matching) {
  struct Case {
    std::string condition;
    bool value;
  };
  // Wildcard operators ignore case, for non-ASCII letters too, and read "*" as any text. "?" and
  // "." are literal, so "abc" does not match "a?c", while braces stay regex counts, so "aa"
  // matches "a{2}". A pattern that fails to compile, such as "a{" or "a{2,1}", gives false rather
  // than an error. With two literals either side may be the pattern. regex_matches keeps case
  // unless the pattern starts with (?i). isoneof keeps types apart, so "3" is not 3, and "%" takes
  // the dividend's sign: -7 % 3 is -1 and 7 % -3 is 1.
  const Case cases[] = {
      {"\"Report.TXT\" contains \"port.t\"", true},
      {"\"abc\" contains \"\"", true},
      {"\"xabcx\" contains \"a*c\"", true},
      {"\"abc\" contains \"x\"", false},
      {"\"file.txt\" starts_with \"FILE\"", true},
      {"\"file.txt\" ends_with \".TXT\"", true},
      {"\"file.txt\" ends_with \"txt*\"", true},
      {"\"file.txt\" starts_with \"txt\"", false},
      {"\"abc\" matches \"a?c\"", false},
      {"\"a?c\" matches \"a?c\"", true},
      {"\"*.txt\" matches \"notes.txt\"", true},
      {"\"notes.txt\" matches \"*.txt\"", true},
      {"\"axb\" matches \"a.b\"", false},
      {"\"aa\" matches \"a{2}\"", true},
      {"\"a(b\" matches \"a(b\"", true},
      {"\"x\" matches \"a{\"", false},
      {"\"aa\" matches \"a{2,1}\"", false},
      {"\"ÄRGER.txt\" matches \"ärger*\"", true},
      {"\"Über\" contains \"ÜB\"", true},
      {"\"photo\" regex_matches \"M.*\"", false},
      {"\"photo\" regex_matches \"P.*\"", false},
      {"\"photo\" regex_matches \"(?i)P.*\"", true},
      {"\"photo\" regex_matches \".*\"", true},
      {"\"photo\" regex_matches \"bad(\"", false},
      {"\"Äpfel\" regex_matches \"(?i)äpfel\"", true},
      // Boost gives up on this pattern for a long run of "a": neither side
      // of the test holds, so the condition selects nothing.
      {kUndecidable + " regex_matches \"(a*)*b\"", false},
      {kUndecidable + " regex_matches \"(a*)*b\" = false", false},
      {"\"aab\" regex_matches \"(a*)*b\" = false", false},
      {"\"b\" isoneof {\"a\", \"B\"}", true},
      {"\"b\" isoneof {}", false},
      {"\"b\" isnotoneof {}", true},
      {"3 isoneof {1, 2, 3}", true},
      {"\"3\" isoneof {1, 2, 3}", false},
      {"true isoneof {1}", false},
      {"\"notes.txt\" isoneof {\"*.doc\"; \"*.TXT\"}", true},
      {"\"notes.txt\" isnotoneof {\"*.doc\", \"*.TXT\"}", false},
      // Only the list holds patterns: a text's own "*" is a character.
      {"\"*\" isoneof {\"other.txt\"}", false},
      {"\"a*.txt\" isoneof {\"a.txt\"}", false},
      {"\"report-*.txt\" isnotoneof {\"report-2024.txt\"}", true},
      {"\"*\" isoneof {\"*\"}", true},
      {"\"a*.txt\" isoneof {\"A*\"}", true},
      {"7 % 3 = 1", true},
      {"-7 % 3 = -1", true},
      {"7 % -3 = 1", true},
      // "%" binds as "<" and ">" do, left to right: 7 % (3 > 0) would be a
      // type error, (7 % 3) > 0 is true.
      {"7 % 3 > 0", true},
      {"6 % 3 > 0", false},
      {"8 % 3 >= 2 = true", true},
      {"1 = 1", true},
      {"\"a\" = \"A\"", false},
      {"1 <> 2", true},
      {"1 = 1.0", true},
      {"\"1\" = 1", false},
  };
  for (const Case& c : cases) {
    const condition_test::Outcome outcome = Evaluate(c.condition);
    EXPECT_TRUE(outcome.ok) << c.condition << " : " << outcome.error;
    EXPECT_EQ(outcome.value, c.value) << c.condition;
  }
}

TEST(PatternOperators, TypeErrors) {
  // Each of these fails the operator's type check: a number where text is needed, a text where a
  // list is needed, a fraction or a text in "%", or a boolean as a regex. Every message carries an
  // error code.
  for (const char* condition : {"5 contains \"a\"", "\"a\" matches 1", "\"a\" isoneof \"a\"",
                                "1.5 % 2 = 1", "\"a\" regex_matches true", "\"7\" % 2 = 1"}) {
    const condition_test::Outcome outcome = Evaluate(condition);
    EXPECT_FALSE(outcome.ok) << condition;
    EXPECT_NE(outcome.error.find("(Error Code: "), std::string::npos) << outcome.error;
  }
}

TEST(PatternOperators, ListMatchDiffersByPackage) {
  // The test parser's lists hold names and its tests the pattern.
  ParserTamb tamb;
  tamb.SetExpr("\"a*\" isoneof {\"abc\"}");
  EXPECT_TRUE(tamb.Eval().GetBool());
  EXPECT_FALSE(Evaluate("\"a*\" isoneof {\"abc\"}").value);
}

TEST(PatternOperators, RegexMatchesDiffersByPackage) {
  // The test parser's regex_matches keeps case and ParserTamb's ignores it, so "T.*" finds
  // "tarvel" only in ParserTamb.
  EXPECT_FALSE(Evaluate("\"tarvel\" regex_matches \"T.*\"").value);
  ParserTamb tamb;
  tamb.SetExpr("\"tarvel\" regex_matches \"T.*\"");
  EXPECT_TRUE(tamb.Eval().GetBool());
}

TEST(PatternMatching, EscapeAndCompileChecks) {
  // Braces are left unescaped, which is why "a{2}" above still counts repeats.
  EXPECT_EQ(EscapeRegexChars(L"a.b*c{1}/\\^$|()[]+?"),
            L"a\\.b\\*c{1}\\/\\\\\\^\\$\\|\\(\\)\\[\\]\\+\\?");
  std::string reason;
  EXPECT_TRUE(WildcardPatternCompiles("*.jpg", reason));
  // Brackets and parentheses are escaped, so this compiles; an inverted brace count does not
  // compile, and it fills reason.
  EXPECT_TRUE(WildcardPatternCompiles("a(b[c", reason));
  EXPECT_FALSE(WildcardPatternCompiles("a{2,1}", reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(RegexCompiles("n.*\\.txt", reason));
  EXPECT_FALSE(RegexCompiles("bad(", reason));
}

}  // namespace
