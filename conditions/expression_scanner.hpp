#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The one reading of a condition's text outside the engine: where its string
// literals, brace lists, names and top-level commas are. It follows the
// engine's readers: a literal runs from a double quote to the next double
// quote that is not written \" (to the end when none); a brace list runs from
// "{" to the first "}" after it, quotes or not (a "{" without one is no list);
// a name starts with a letter or "_"; a run that starts with a digit is a
// number and no name.
enum class ExpressionPieceKind { kLiteral, kBraceList, kName, kTopLevelComma };

struct ExpressionPiece {
  ExpressionPieceKind kind;
  std::size_t start;
  std::size_t length;
};

std::vector<ExpressionPiece> ScanExpression(const std::string& text);

// The text the engine is given: every top-level comma becomes a line break
// (the engine reads line-separated expressions and gives the last value,
// while it refuses comma lists), and every tab, carriage return and line feed
// outside literals and brace lists becomes a blank. The length stays.
std::string RewriteForEngine(const std::string& text);
