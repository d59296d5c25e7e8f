/*
 * Tests how command-line filter flags are turned into one condition text, and the checks that
 * accept or refuse that text. Parse runs ParseFilterOptions on an argument list while capturing
 * stdout. It keeps the return code, the filled FILTER_OPTIONS, the arguments the parser did not
 * take and anything printed. The tests compare these with the fixed text each flag yields, with
 * the order and bracketing used when flags are joined by AppendCondition, and with exact error
 * messages. Built conditions are also evaluated on sample objects and compiled to see whether they
 * need headers or ACLs. The last test calls CheckCondition directly with variable groups and
 * result modes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "conditions/condition_building.hpp"
#include "conditions/filter_flags.hpp"
#include "shell/handler_toolkit.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

using condition_test::EvaluateOn;
using condition_test::MakeObject;

// 400 characters of a non-Latin script: 1200 bytes of UTF-8.
std::string RepeatedCjkCharacter() {
  std::string name;
  for (int i = 0; i < 400; ++i) name += "\xe6\x96\x87";
  return name;
}
// Built once and shared by the cases in BuiltConditionsSelect. There, 400 characters pass the
// name-filter length check that refuses the 990-character ASCII pattern in RefusedNameFilters.
const std::string kLongCjkName = RepeatedCjkCharacter();

// Everything one parse produces. A result of 0 means the flags were accepted and 1 means refused,
// as the tests expect. left holds the arguments the parser did not remove.
struct Parsed {
  int result = 0;
  FILTER_OPTIONS filter;
  CommandArgs left;
  std::string output;
};

// Takes the arguments by value because ParseFilterOptions removes the flags it reads from the list
// it is given; the shrunken copy is stored in left afterwards.
Parsed Parse(CommandArgs args) {
  Parsed parsed;
  testing::internal::CaptureStdout();
  parsed.result = ParseFilterOptions(args, parsed.filter);
  // Flushes C stdio before reading the capture, so text printed with printf-style calls is not
  // still in the buffer and lost from output.
  std::fflush(stdout);
  parsed.output = testing::internal::GetCapturedStdout();
  parsed.left = args;
  return parsed;
}

// With no filter flag the condition stays empty, nothing is printed, and both arguments are left
// in place.
TEST(FilterFlags, NoFlags) {
  const Parsed parsed = Parse({"ls", "/bucket/"});
  EXPECT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.filter.cond, "");
  EXPECT_EQ(parsed.left, (CommandArgs{"ls", "/bucket/"}));
  EXPECT_EQ(parsed.output, "");
}

TEST(FilterFlags, FixedConditions) {
  // Shows that "/INCLRR" is read like "-inclrr", so a slash prefix and upper case are accepted.
  // Empty pieces between the | separators are dropped, so "|a||" gives the single pattern "a".
  // -cond text in single quotes comes out in double quotes.
  const std::pair<std::string, std::string> cases[] = {
      {"-inclenc", "x-amz-server-side-encryption=\"AES256\""},
      {"-exclenc", "x-amz-server-side-encryption!=\"AES256\""},
      {"/INCLRR", "s3_storage_class=\"REDUCED_REDUNDANCY\""},
      {"-exclrr", "s3_storage_class!=\"REDUCED_REDUNDANCY\""},
      {"-inclia", "s3_storage_class=\"STANDARD_IA\""},
      {"-exclia", "s3_storage_class!=\"STANDARD_IA\""},
      {"-inclgl", "s3_storage_class=\"GLACIER\""},
      {"-exclgl", "s3_storage_class!=\"GLACIER\""},
      {"-inclle", "x-amz-meta-corvants-encrypted!=\"\""},
      {"-exclle", "x-amz-meta-corvants-encrypted=\"\""},
      {"-onlyprev", "s3_is_latest_version=false"},
      {"-include:*.jpg|*.png", "s3_name isoneof {\"*.jpg\",\"*.png\"}"},
      {"-include:|a||", "s3_name isoneof {\"a\"}"},
      {"-exclude:content-type.txt", "s3_name isnotoneof {\"content-type.txt\"}"},
      {"-rinclude:n.*\\.txt", "s3_name regex_matches \"n.*\\.txt\""},
      {"-rexclude:^tmp", "s3_name regex_matches \"^tmp\" = false"},
      {"-cond:s3_name='a b.txt'", "s3_name=\"a b.txt\""},
  };
  for (const auto& [flag, condition] : cases) {
    const Parsed parsed = Parse({"ls", flag});
    EXPECT_EQ(parsed.result, 0) << flag << parsed.output;
    EXPECT_EQ(parsed.filter.cond, condition) << flag;
    // Only "ls" remains, so each flag was consumed by the parser.
    EXPECT_EQ(parsed.left, CommandArgs{"ls"}) << flag;
  }
  // Besides adding condition text, the matching bool field in FILTER_OPTIONS is set.
  EXPECT_TRUE(Parse({"ls", "-onlyprev"}).filter.onlyprev);
  EXPECT_TRUE(Parse({"ls", "-inclgl"}).filter.inclgl);
}

TEST(FilterFlags, JoinsInOrder) {
  const Parsed parsed =
      Parse({"ls", "-include:*.txt", "-inclrr", "-cond:s3_size > 1", "-exclude:b*"});
  EXPECT_EQ(parsed.result, 0);
  // The flags were given as include, inclrr, cond, exclude, but the joined text starts with -cond,
  // then the storage class, then include, then exclude. The order is fixed by the parser, not by
  // the command line.
  EXPECT_EQ(parsed.filter.cond,
            "(((s3_size > 1) and (s3_storage_class=\"REDUCED_REDUNDANCY\")) and (s3_name isoneof "
            "{\"*.txt\"})) and (s3_name isnotoneof {\"b*\"})");
  std::string joined;
  // Trace: appending A to an empty text gives "A"; B gives "(A) and (B)"; C wraps that again,
  // giving "((A) and (B)) and (C)".
  for (const char* part : {"A", "B", "C"}) AppendCondition(joined, part);
  EXPECT_EQ(joined, "((A) and (B)) and (C)");
}

TEST(FilterFlags, JoinsCommaListsByTheirLastValue) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"a, b", "c", "a, (b) and (c)"},
      {"a,b,  c", "d", "a,b,  (c) and (d)"},
      {"a, b, ,", "c", "a, (b) and (c)"},
      {"a, b", "c, d", "a, c, (b) and (d)"},
      {"f(a, b)", "c", "(f(a, b)) and (c)"},
      {"x isoneof {\"a\", \"b\"}", "c", "(x isoneof {\"a\", \"b\"}) and (c)"},
      {"x = \"a,b\"", "c", "(x = \"a,b\") and (c)"},
  };
  for (const auto& [condition, part, joined] : cases) {
    std::string text = condition;
    AppendCondition(text, part);
    EXPECT_EQ(text, joined) << condition;
  }
  const Parsed parsed = Parse({"ls", "-cond:s3_size > 1, s3_size < 9", "-exclude:b*", "-inclrr"});
  EXPECT_EQ(parsed.result, 0) << parsed.output;
  EXPECT_EQ(parsed.filter.cond,
            "s3_size > 1, ((s3_size < 9) and (s3_storage_class=\"REDUCED_REDUNDANCY\")) and "
            "(s3_name isnotoneof {\"b*\"})");
  // The joined comma list must still compile as a condition.
  CParserS3 parser;
  EXPECT_TRUE(parser.SetCondition(parsed.filter.cond)) << parser.GetLastErrorText();
}

TEST(FilterFlags, BothFlagsOfAPairLeaveTheSecond) {
  // Of two opposite flags only the last is taken. The first stays in left and its field is not
  // set, so the later check for unknown options reports it.
  Parsed parsed = Parse({"ls", "-exclenc", "-inclenc"});
  EXPECT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.filter.cond, "x-amz-server-side-encryption=\"AES256\"");
  EXPECT_FALSE(parsed.filter.exclenc);
  EXPECT_EQ(parsed.left, (CommandArgs{"ls", "-exclenc"}));
  testing::internal::CaptureStdout();
  // Scans left from index 1, skipping the command name. A true result means an invalid option was
  // found, and the printed line ends in a space before the newline.
  EXPECT_TRUE(CheckInvalidOptions(parsed.left, 1));
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid option : -exclenc \n");
}

TEST(FilterFlags, BadConditions) {
  // Each message quotes the -cond text after the parser's or checker's own error. A non-boolean
  // result, a milli unit and a division by zero are all refused while the flags are parsed, before
  // any object is seen.
  const std::pair<std::string, std::string> cases[] = {
      {"-cond:s3_size >",
       "Condition error (-cond) : 's3_size >' : Unexpected end of expression found at position 9. "
       "(Error Code: 2)"},
      {"-cond:1+1",
       "Condition error (-cond) : '1+1' : Expression does not evaluate to 'true' or 'false'"},
      {"-cond:size > 5",
       "Condition error (-cond) : 'size > 5' : Undefined token \"size\" found at position 0. "
       "Did you mean s3_size? (Error Code: 1)"},
      {"-cond:not (s3_size > 0)",
       "Condition error (-cond) : 'not (s3_size > 0)' : Unexpected parenthesis \"(\" found at "
       "position 4. There is no not: write (s3_size > 0) = false. (Error Code: 6)"},
      {"-cond:s3_size > 10m",
       "Condition error (-cond) : 's3_size > 10m' : 'm' after 10 means 10^-3 (milli): for "
       "megabytes write 10M; for a fraction write 0.01"},
      {"-cond:s3_size % 0 = 1",
       "Condition error (-cond) : 's3_size % 0 = 1' : Can't evaluate function/operator \"%\": "
       "Division by zero occurred. (Error Code: 44)"},
  };
  for (const auto& [flag, output] : cases) {
    // The bad -cond is placed first, so the flags after it show where parsing stops.
    const Parsed parsed = Parse({"del", flag, "-include:x", "-inclrr"});
    EXPECT_EQ(parsed.result, 1) << flag;
    EXPECT_EQ(parsed.output, output) << flag;
    // The other flags are not read.
    EXPECT_EQ(parsed.left, (CommandArgs{"del", "-include:x", "-inclrr"})) << flag;
  }
}

TEST(FilterFlags, RefusedNameFilters) {
  // 990 characters is over the name-filter length limit.
  const std::string long_pattern(990, 'a');
  const std::pair<std::string, std::string> cases[] = {
      {"-include:a\"b", "-include error: a\"b [double quotes are not allowed in a name filter]\n"},
      {"-rexclude:x\"", "-rexclude error: x\" [double quotes are not allowed in a name filter]\n"},
      {"-exclude:a,b",
       "-exclude error: a,b [the characters , ; and } are not allowed in a name pattern]\n"},
      {"-exclude:x|a;b",
       "-exclude error: x|a;b [the characters , ; and } are not allowed in a name pattern]\n"},
      {"-include:a}",
       "-include error: a} [the characters , ; and } are not allowed in a name "
       "pattern]\n"},
      {"-exclude:|",
       "-exclude error: | [Unexpected end of expression found at position 18. "
       "(Error Code: 2)]\n"},
      {"-include:" + long_pattern,
       "-include error: " + long_pattern + " [the filter is too long]\n"},
  };
  for (const auto& [flag, output] : cases) {
    const Parsed parsed = Parse({"del", flag});
    EXPECT_EQ(parsed.result, 1) << flag;
    EXPECT_EQ(parsed.output, output) << flag;
  }
  const Parsed regex = Parse({"del", "-rexclude:bad("});
  EXPECT_EQ(regex.result, 1);
  // The regex library's wording may differ, so only the prefix is compared; rfind at position 0
  // returning 0 means the output starts with it.
  EXPECT_EQ(regex.output.rfind("-rexclude error: bad( [invalid regular expression: ", 0), 0u)
      << regex.output;
}

TEST(FilterFlags, BuiltConditionsSelect) {
  struct Case {
    CommandArgs args;
    std::string key;
    bool keep;
  };
  const Case cases[] = {
      {{"ls", "-include:*.JPG|*.png"}, "a/photo.jpg", true},
      {{"ls", "-include:*.JPG|*.png"}, "a/photo.gif", false},
      {{"ls", "-exclude:content-type.txt"}, "docs/content-type.txt", false},
      {{"ls", "-exclude:content-type.txt"}, "docs/other.txt", true},
      {{"ls", "-rinclude:n.*\\.txt"}, "notes.txt", true},
      {{"ls", "-rinclude:n.*\\.txt"}, "notesXtxt", false},
      {{"ls", "-rexclude:^tmp.*"}, "tmp1", false},
      {{"ls", "-onlyprev"}, "plain-listing-entry", true},
      {{"ls", "-exclgl"}, "a", true},
      // A name the regex engine gives up on is selected by neither side.
      {{"ls", "-rexclude:(a*)*b"}, std::string(60, 'a'), false},
      {{"ls", "-rinclude:(a*)*b"}, std::string(60, 'a'), false},
      {{"ls", "-rexclude:(a*)*b"}, "aa", true},
      // A comma list has the value of its last piece, also when joined.
      {{"ls", "-cond:s3_size > 5, s3_size = 1", "-include:*.txt"}, "a.txt", true},
      {{"ls", "-cond:s3_size = 1, s3_size > 5", "-include:*.txt"}, "a.txt", false},
      {{"ls", "-cond:s3_size = 1, s3_size = 1", "-include:*.txt"}, "a.log", false},
      // A blank condition is "true", also next to other flags.
      {{"ls", "-cond: \t ", "-include:*.txt"}, "a.txt", true},
      {{"ls", "-cond: \t ", "-include:*.txt"}, "a.log", false},
      // The length limit counts characters: 400 of them take 1200 bytes.
      {{"ls", "-include:" + kLongCjkName + "*"}, kLongCjkName + ".txt", true},
      {{"ls", "-rinclude:" + kLongCjkName + ".*"}, "x" + kLongCjkName, false},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.args);
    ASSERT_EQ(parsed.result, 0) << parsed.output;
    // Every object is given size 1, which the comma-list cases rely on.
    const condition_test::Outcome outcome = EvaluateOn(parsed.filter.cond, MakeObject(c.key, 1));
    EXPECT_TRUE(outcome.ok) << parsed.filter.cond << " : " << outcome.error;
    EXPECT_EQ(outcome.value, c.keep) << parsed.filter.cond << " on " << c.key;
  }
}

TEST(FilterFlags, WhatTheListingFetches) {
  struct Case {
    const char* flag;
    bool headers;
    bool acl;
  };
  const Case cases[] = {
      {"-inclenc", true, false},
      {"-exclle", true, false},
      {"-inclrr", false, false},
      {"-onlyprev", false, false},
      {"-include:*.jpg", false, false},
      {"-cond:s3_size > 1000", false, false},
      {"-cond:content-type = 'a'", true, false},
      {"-cond:s3_acl_is_public_read", false, true},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse({"ls", c.flag});
    ASSERT_EQ(parsed.result, 0) << parsed.output;
    CParserS3 parser;
    ASSERT_TRUE(parser.SetCondition(parsed.filter.cond)) << c.flag;
    EXPECT_EQ(parser.UsesHeaderVariables(), c.headers) << c.flag;
    EXPECT_EQ(parser.UsesAclVariables(), c.acl) << c.flag;
  }
}

TEST(CheckCondition, GroupsAndModes) {
  std::string variables = "untouched";
  std::string error = "untouched";
  // With no variable group (0) even "true" is refused, and neither output string is written.
  EXPECT_FALSE(CheckCondition("true", variables, error, 0, kMustBeBoolean));
  EXPECT_EQ(variables, "untouched");
  EXPECT_EQ(error, "untouched");

  // kAnyValue accepts a number. variables receives the names the condition uses with the values
  // used for the check.
  EXPECT_TRUE(CheckCondition("s3_size + 1", variables, error, kS3ObjectVariables, kAnyValue));
  EXPECT_EQ(variables, "s3_size = 0");
  EXPECT_FALSE(CheckCondition("s3_size + 1", variables, error, kS3ObjectVariables, kMustBeBoolean));
  EXPECT_EQ(error, "Expression does not evaluate to 'true' or 'false'");
  // size and md5 belong to the local-file group, s3_size does not; groups combine with +. An
  // unknown mode value (7) is refused.
  EXPECT_TRUE(CheckCondition("size >= 0 and md5 = \"\"", variables, error, kLocalFileVariables,
                             kMustBeBoolean))
      << error;
  EXPECT_FALSE(
      CheckCondition("s3_size >= 0", variables, error, kLocalFileVariables, kMustBeBoolean));
  EXPECT_TRUE(CheckCondition("s3_size >= 0 and size >= 0", variables, error,
                             kLocalFileVariables + kS3ObjectVariables, kMustBeBoolean));
  EXPECT_FALSE(CheckCondition("true", variables, error, kS3ObjectVariables, 7));
}

}  // namespace
