/*
 * Reads brace lists through the condition engine and prints what it makes of each, a column of
 * typed items. The table then shows which items are kept, which are dropped, and where a list
 * ends.
 */
#include <gtest/gtest.h>

#include "conditions/parser_s3.hpp"

namespace {

// The text form of what the engine makes of an expression, or its error code.
std::string Read(const std::string& expression) {
  CParserS3 parser;
  try {
    parser.SetExpr(expression);
    const mup::IValue& value = parser.Eval();
    if (!value.IsMatrix()) return "scalar " + value.ToString();
    std::string text = std::to_string(value.GetRows()) + "x" + std::to_string(value.GetCols());
    for (int row = 0; row < value.GetRows(); ++row) {
      const mup::IValue& element = value.GetArray().At(row, 0);
      text += std::string(" ") + element.GetType() + ":" +
              (element.IsString() ? element.GetString() : std::to_string(element.GetInteger()));
    }
    return text;
  } catch (const mup::ParserError& error) {
    return "error " + std::to_string(error.GetCode());
  }
}

TEST(BraceListReader, Items) {
  // Commas and semicolons both separate items, and a comma splits even inside quotes. Blanks
  // inside a number are dropped. Fractions, bare words, doubled or lone signs and numbers past the
  // 64-bit range are left out. A quoted text keeps its blanks and backslashes.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"a\", \"b\"}", "2x1 s:a s:b"},
      {"{\"a\"; \"b\"}", "2x1 s:a s:b"},
      {"{1, -2, +3}", "3x1 i:1 i:-2 i:3"},
      {"{1 000}", "1x1 i:1000"},
      {"{1.5, x, 2}", "1x1 i:2"},
      {"{}", "0x1"},
      {"{\"a,b\"}", "2x1 s: s:"},
      {"{\"x\" y}", "1x1 s:x"},
      {"{z \"x\"}", "1x1 s:x"},
      {"{\"a b \"}", "1x1 s:a b "},
      {"{\"a\\b\"}", "1x1 s:a\\b"},
      {"{-, +, 1e3, \t5}", "0x1"},
      {"{+-1, -+1, 2}", "1x1 i:2"},
      {"{3221225472, -3221225472, 99999999999999999999}", "2x1 i:3221225472 i:-3221225472"},
      {"{\"Content-Type\"}", "1x1 s:Content-Type"},
  };
  for (const auto& [expression, read] : cases) EXPECT_EQ(Read(expression), read) << expression;
}

TEST(BraceListReader, FirstClosingBraceEndsTheList) {
  // The list holds one empty text and the rest is left to the engine.
  EXPECT_EQ(Read("{\"a}\"}").substr(0, 5), "error");
  CParserS3 parser;
  // The list is cut at the first closing brace, so it is {"a} holding one empty text. The empty
  // text is one of its items, so the whole condition is true.
  ASSERT_TRUE(parser.SetCondition("\"\" isoneof {\"a} = true"));
  bool value = false;
  EXPECT_TRUE(parser.EvaluateCondition(value)) << parser.GetLastErrorText();
  EXPECT_TRUE(value);
  // A "{" without a later "}" is no list.
  EXPECT_EQ(Read("{1, 2").substr(0, 5), "error");
}

}  // namespace
