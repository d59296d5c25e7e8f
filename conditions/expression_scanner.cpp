/*
 * Finds the pieces of a condition's text in one left-to-right pass and rewrites the text for the
 * engine from them. ScanExpression takes each literal, brace list, name and number whole, so a
 * comma, bracket or control character inside one is never read as structure. RewriteForEngine
 * relies on that: it blanks control characters only between literals and brace lists and turns the
 * recorded top-level commas into line breaks.
 */
#include "conditions/expression_scanner.hpp"

namespace {

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t LiteralEnd(const std::string& text, std::size_t open) {
  std::size_t i = open + 1;
  while (i < text.size()) {
    // Only a backslash directly before a quote escapes it, so "a\"b" is one literal of six
    // characters.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      i += 2;
    } else if (text[i] == '"') {
      return i + 1;
    } else {
      ++i;
    }
  }
  return text.size();
}

}  // namespace

std::vector<ExpressionPiece> ScanExpression(const std::string& text) {
  std::vector<ExpressionPiece> pieces;
  int depth = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = LiteralEnd(text, i);
      pieces.push_back({ExpressionPieceKind::kLiteral, i, end - i});
      i = end;
    } else if (c == '{' && text.find('}', i + 1) != std::string::npos) {
      const std::size_t end = text.find('}', i + 1) + 1;
      pieces.push_back({ExpressionPieceKind::kBraceList, i, end - i});
      i = end;
    } else if (IsNameStart(c)) {
      std::size_t end = i + 1;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      pieces.push_back({ExpressionPieceKind::kName, i, end - i});
      i = end;
    } else if (IsDigit(c)) {
      while (i < text.size() && (IsNameChar(text[i]) || text[i] == '.')) ++i;
    } else {
      if (c == '(' || c == '[') ++depth;
      // A closer with no opener is ignored, so depth never goes below zero and a comma after a
      // stray ")" still counts as top-level.
      if ((c == ')' || c == ']') && depth > 0) --depth;
      if (c == ',' && depth == 0) pieces.push_back({ExpressionPieceKind::kTopLevelComma, i, 1});
      ++i;
    }
  }
  return pieces;
}

std::string RewriteForEngine(const std::string& text) {
  std::string rewritten = text;
  auto blank_controls = [&rewritten](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (rewritten[i] == '\t' || rewritten[i] == '\r' || rewritten[i] == '\n') rewritten[i] = ' ';
    }
  };
  const std::vector<ExpressionPiece> pieces = ScanExpression(text);
  std::size_t plain_from = 0;
  for (const ExpressionPiece& piece : pieces) {
    if (piece.kind != ExpressionPieceKind::kLiteral &&
        piece.kind != ExpressionPieceKind::kBraceList) {
      continue;
    }
    blank_controls(plain_from, piece.start);
    plain_from = piece.start + piece.length;
  }
  blank_controls(plain_from, rewritten.size());
  for (const ExpressionPiece& piece : pieces) {
    // Replacing in place keeps every piece's start valid for the rewritten text.
    if (piece.kind == ExpressionPieceKind::kTopLevelComma) rewritten[piece.start] = '\n';
  }
  return rewritten;
}
