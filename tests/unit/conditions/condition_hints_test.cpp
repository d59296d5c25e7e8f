/*
 * Checks the hints added to engine errors: a did-you-mean list for an unknown name, and rewrite
 * advice for not, which the language lacks. Conditions are either evaluated against a sample
 * object through EvaluateOn or compiled with CheckCondition for the local file and object variable
 * sets. The whole error text is compared, so the engine's message and code must come through
 * unchanged, with the hint placed before the code. DidYouMean is also called directly on a fixed
 * list of names.
 */
#include "conditions/condition_hints.hpp"

#include <gtest/gtest.h>

#include "conditions/condition_building.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

using condition_test::EvaluateOn;
using condition_test::MakeObject;

// A condition and the exact error text it must produce.
struct ErrorCase {
  const char* condition;
  const char* error;
};

// The engine's text stays whole; what it lacks for the user to act on goes
// before the error code.
TEST(ConditionHints, ObjectConditions) {
  // A misspelt name, or a known name without its prefix, gets suggestions; several fits are joined
  // with commas and a final or. A word with no near name gets no hint. The token in cache_controlx
  // is reported as cache-controlx. not, in any case, before a parenthesis or a variable gets the =
  // false rewrite, which quotes the operand as written, a ) inside a string included.
  const ErrorCase cases[] = {
      {"size > 0",
       "Undefined token \"size\" found at position 0. Did you mean s3_size? (Error Code: 1)"},
      {"s3_sise > 0",
       "Undefined token \"s3_sise\" found at position 0. Did you mean s3_size? (Error Code: 1)"},
      {"s3_nmae = \"a.txt\"",
       "Undefined token \"s3_nmae\" found at position 0. Did you mean s3_name? (Error Code: 1)"},
      {"age_days > 30",
       "Undefined token \"age_days\" found at position 0. Did you mean s3_age_days? "
       "(Error Code: 1)"},
      {"date >= \"2026-01-01\"",
       "Undefined token \"date\" found at position 0. Did you mean s3_date, expiry_date, "
       "restore_expiry_date or curr_date? (Error Code: 1)"},
      {"content_typ = \"\"",
       "Undefined token \"content_typ\" found at position 0. Did you mean content-type? "
       "(Error Code: 1)"},
      {"cache_controlx = 1",
       "Undefined token \"cache-controlx\" found at position 0. Did you mean cache-control? "
       "(Error Code: 1)"},
      {"frobnicate > 1", "Undefined token \"frobnicate\" found at position 0. (Error Code: 1)"},
      {"not (s3_size > 0)",
       "Unexpected parenthesis \"(\" found at position 4. There is no not: write (s3_size > 0) "
       "= false. (Error Code: 6)"},
      {"s3_size > 0 and NOT (s3_name contains \")\")",
       "Unexpected parenthesis \"(\" found at position 20. There is no not: write (s3_name "
       "contains \")\") = false. (Error Code: 6)"},
      {"not s3_is_directory",
       "Unexpected variable \"s3_is_directory\" found at position 4. There is no not: write "
       "s3_is_directory = false. (Error Code: 5)"},
  };
  for (const ErrorCase& c : cases) {
    // Every row runs on the same three-byte object a.txt, so the object variables are defined and
    // only the mistyped word is unknown.
    const condition_test::Outcome outcome = EvaluateOn(c.condition, MakeObject("a.txt", 3));
    EXPECT_FALSE(outcome.ok) << c.condition;
    EXPECT_EQ(outcome.error, c.error) << c.condition;
  }
}

// What a hint offers is written so that it works.
TEST(ConditionHints, TheAdviceEvaluates) {
  // The rewrites suggested above must themselves compile and evaluate on the same object.
  for (const char* advice : {"(s3_size > 0) = false", "s3_is_directory = false"}) {
    EXPECT_TRUE(EvaluateOn(advice, MakeObject("a.txt", 3)).ok) << advice;
  }
}

// put's conditions have the local file's variables and the stored object's.
TEST(ConditionHints, LocalFileConditions) {
  // With both variable sets, misspellings of plain local names such as size get that name
  // suggested, while file_size gets no hint at all.
  const ErrorCase cases[] = {
      {"sise < 100",
       "Undefined token \"sise\" found at position 0. Did you mean size? (Error Code: 1)"},
      {"nmae = \"a\"",
       "Undefined token \"nmae\" found at position 0. Did you mean name? (Error Code: 1)"},
      {"age_dasy < 7",
       "Undefined token \"age_dasy\" found at position 0. Did you mean age_days? "
       "(Error Code: 1)"},
      {"file_size > 0", "Undefined token \"file_size\" found at position 0. (Error Code: 1)"},
  };
  for (const ErrorCase& c : cases) {
    std::string variables;
    std::string error;
    // CheckCondition returns false for a refused condition and writes its message into error.
    EXPECT_FALSE(CheckCondition(c.condition, variables, error,
                                kLocalFileVariables | kS3ObjectVariables, kMustBeBoolean))
        << c.condition;
    EXPECT_EQ(error, c.error) << c.condition;
  }
}

TEST(ConditionHints, DidYouMeanOffersTheNamesThatFit) {
  const std::vector<std::string> names = {"s3_size", "s3_sizekb", "x_amz_meta_NAME",
                                          "s3_date", "curr_date", "s3_name"};
  // The hint is a whole sentence or empty. A word that ends a listed name after an underscore, or
  // is one letter off, gets that name, and several fits are given in the list's order. NAME and
  // meta_name get nothing although x_amz_meta_NAME ends with them; neither does a bare prefix or
  // the empty word.
  const std::pair<std::string, std::string> cases[] = {
      {"size", "Did you mean s3_size?"},
      {"date", "Did you mean s3_date or curr_date?"},
      {"s3_sizekv", "Did you mean s3_sizekb?"},
      {"NAME", ""},
      {"meta_name", ""},
      {"s3", ""},
      {"", ""},
  };
  for (const auto& [word, hint] : cases) EXPECT_EQ(DidYouMean(word, names), hint) << word;
}

}  // namespace
