/*
 * Checks ScanExpression, which splits condition text into pieces, and RewriteForEngine, which
 * turns it into text for the engine. Describe writes each piece as a letter for its kind followed
 * by its text, so one string per case pins down both kinds and bounds.
 */
#include <gtest/gtest.h>

#include "conditions/expression_scanner.hpp"

namespace {

std::string Describe(const std::string& text) {
  std::string out;
  for (const ExpressionPiece& piece : ScanExpression(text)) {
    // Letters follow the kind enum's order. The cases show only names, strings, braced lists and
    // top-level commas as pieces; numbers, operators and parentheses yield none.
    const char* kinds[] = {"L", "B", "N", "C"};
    out += std::string(kinds[static_cast<int>(piece.kind)]) + "[" +
           text.substr(piece.start, piece.length) + "]";
  }
  return out;
}

TEST(ExpressionScanner, Pieces) {
  // Commas inside calls or brackets are not top-level. A backslash before a quote keeps the string
  // open, and an unclosed string runs to the end of the text.
  const std::pair<std::string, std::string> cases[] = {
      {"s3_name = \"a,b\", x", "N[s3_name]L[\"a,b\"]C[,]N[x]"},
      {"\"a\\\"b\" c", "L[\"a\\\"b\"]N[c]"},
      {"\"C:\\temp\\\" d", "L[\"C:\\temp\\\" d]"},
      {"concat(a, b), c", "N[concat]N[a]N[b]C[,]N[c]"},
      {"x[1, 2], y", "N[x]C[,]N[y]"},
      {"{\"a}\", b} c", "B[{\"a}]L[\", b} c]"},
      {"{1, 2", "C[,]"},
      {"1e7 + 0x1F + _a1", "N[_a1]"},
      {"a ) , b", "N[a]C[,]N[b]"},
  };
  for (const auto& [text, pieces] : cases) EXPECT_EQ(Describe(text), pieces) << text;
}

TEST(ExpressionScanner, Rewrite) {
  // Top-level commas become newlines, and tabs or line breaks outside strings and braces become
  // spaces. The length never changes, so positions in the rewritten text match the original.
  const std::pair<std::string, std::string> cases[] = {
      {"day!=day,0", "day!=day\n0"},
      {"a\tb\r\nc", "a b  c"},
      {"\"x,\ty\" ,f(1,2)", "\"x,\ty\" \nf(1,2)"},
      {"{\"a\t\",\n1}\n", "{\"a\t\",\n1} "},
  };
  for (const auto& [text, rewritten] : cases) {
    EXPECT_EQ(RewriteForEngine(text), rewritten) << text;
    EXPECT_EQ(RewriteForEngine(text).size(), text.size());
  }
}

}  // namespace
