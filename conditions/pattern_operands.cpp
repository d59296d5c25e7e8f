/*
 * Decides, for each use of a text operator in an expression, which operand may act as a pattern,
 * and writes that choice into the operator's identifier. Tokens splits the text using the
 * scanner's pieces for literals, brace lists, names and top-level commas, and classifies the rest
 * character by character; runs of operator characters are split by longest match against the
 * engine's operators. For each text operator, LeftOperand and RightOperand walk outward to the
 * operand's bounds by bracket depth and precedence, noting whether a variable appears. ChosenForm
 * picks the form, and the identifier is replaced by one of equal length.
 */
#include "conditions/pattern_operands.hpp"

#include <cstring>
#include <vector>

#include "conditions/expression_scanner.hpp"
#include "conditions/pattern_operators.hpp"

namespace {

// Only kData marks an operand as holding a value from an object or file; the other kinds only
// bound operands.
enum class Kind {
  kText,      // the user's own: a literal, a brace list, a number, true or false
  kData,      // a variable: a value of an object or a file
  kFunction,  // a function's name (its arguments follow in brackets)
  kOpen,
  kClose,
  kStop,  // a comma, a line break, "?" or ":"
  kOperator,
  kOther,
};

struct Token {
  Token(Kind kind, std::size_t start, std::size_t length)
      : kind(kind), start(start), length(length) {}

  Kind kind;
  std::size_t start;
  std::size_t length;
  // Set only for kOperator tokens, from the engine's table.
  int precedence = 0;
  std::string identifier;  // of an operator
};

// The text operators and whether theirs is the two-way rule of "matches".
struct TextOperator {
  const char* identifier;
  bool two_way;
};

// Only "matches" is two-way; the others take their pattern from the right operand alone.
const TextOperator kTextOperators[] = {
    {"matches", true},    {"contains", false},      {"starts_with", false},
    {"ends_with", false}, {"regex_matches", false},
};

const TextOperator* FindTextOperator(const std::string& identifier) {
  for (const TextOperator& op : kTextOperators) {
    if (identifier == op.identifier) return &op;
  }
  return nullptr;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSymbolChar(char c) {
  // The '\0' test is needed because strchr finds the terminating null of its string, which would
  // make '\0' a symbol character.
  return c != '\0' && std::strchr("+-*^/<>=#!$%&|~'", c) != nullptr;
}

bool CalledAt(const std::string& text, std::size_t end) {
  // Whitespace, line breaks included, may stand between a name and its bracket: "upper (x)" is a
  // call.
  const std::size_t next = text.find_first_not_of(" \t\r\n", end);
  return next != std::string::npos && text[next] == '(';
}

Token NameToken(const std::string& text, const ExpressionPiece& piece,
                const OperatorPrecedences& operators) {
  const std::string name = text.substr(piece.start, piece.length);
  Token token(Kind::kData, piece.start, piece.length);
  // A word operator such as "matches" is looked up first so it is never taken for a variable; a
  // name followed by "(" is a function, and any other name except true and false reads a variable.
  if (const auto found = operators.find(name); found != operators.end()) {
    token.kind = Kind::kOperator;
    token.precedence = found->second;
    token.identifier = name;
  } else if (CalledAt(text, piece.start + piece.length)) {
    token.kind = Kind::kFunction;
  } else if (name == "true" || name == "false") {
    token.kind = Kind::kText;
  }
  return token;
}

Token PieceToken(const std::string& text, const ExpressionPiece& piece,
                 const OperatorPrecedences& operators) {
  switch (piece.kind) {
    case ExpressionPieceKind::kLiteral:
    case ExpressionPieceKind::kBraceList:
      return Token(Kind::kText, piece.start, piece.length);
    case ExpressionPieceKind::kTopLevelComma:
      return Token(Kind::kStop, piece.start, piece.length);
    case ExpressionPieceKind::kName:
      break;
  }
  return NameToken(text, piece, operators);
}

// A run of operator characters read as the engine reads it: the longest
// operator that begins it, then the rest the same way.
void AddSymbolTokens(const std::string& text, std::size_t start, std::size_t end,
                     const OperatorPrecedences& operators, std::vector<Token>& tokens) {
  std::size_t at = start;
  while (at < end) {
    std::size_t best = 0;
    int precedence = 0;
    // For "<>-" with "<", "<>" and "-" known, "<>" wins over "<" and the run gives "<>" then "-";
    // a character that starts no operator becomes a one-character kOther token.
    for (const auto& [identifier, value] : operators) {
      if (identifier.size() > best && identifier.size() <= end - at &&
          text.compare(at, identifier.size(), identifier) == 0) {
        best = identifier.size();
        precedence = value;
      }
    }
    if (best == 0) {
      tokens.emplace_back(Kind::kOther, at, 1);
      ++at;
      continue;
    }
    Token token(Kind::kOperator, at, best);
    token.precedence = precedence;
    token.identifier = text.substr(at, best);
    tokens.push_back(token);
    at += best;
  }
}

std::vector<Token> Tokens(const std::string& text, const OperatorPrecedences& operators) {
  const std::vector<ExpressionPiece> pieces = ScanExpression(text);
  std::vector<Token> tokens;
  std::size_t next_piece = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (next_piece < pieces.size() && pieces[next_piece].start < i) ++next_piece;
    if (next_piece < pieces.size() && pieces[next_piece].start == i) {
      const ExpressionPiece& piece = pieces[next_piece++];
      tokens.push_back(PieceToken(text, piece, operators));
      i = piece.start + piece.length;
      continue;
    }
    const char c = text[i];
    std::size_t end = i + 1;
    // ".5" starts a number too; the run takes letters, digits and dots, so "1e5" and "0x1F" each
    // make one kText token.
    if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      // A number with its exponent, base letters and unit, as the scanner
      // skips it.
      while (end < text.size() && (IsNameChar(text[end]) || text[end] == '.')) ++end;
      tokens.emplace_back(Kind::kText, i, end - i);
    } else if (c == '(' || c == '[') {
      tokens.emplace_back(Kind::kOpen, i, 1);
    } else if (c == ')' || c == ']') {
      tokens.emplace_back(Kind::kClose, i, 1);
    } else if (c == ',' || c == '\n' || c == '?' || c == ':') {
      tokens.emplace_back(Kind::kStop, i, 1);
    } else if (IsSymbolChar(c)) {
      while (end < text.size() && IsSymbolChar(text[end])) ++end;
      AddSymbolTokens(text, i, end, operators, tokens);
    } else if (c != ' ' && c != '\t' && c != '\r') {
      tokens.emplace_back(Kind::kOther, i, 1);
    }
    i = end;
  }
  return tokens;
}

// What one operand beside the operator holds.
struct Operand {
  bool found = false;  // the engine can read an operand there
  bool data = false;   // it reads a variable
};

// The left operand: back to an operator that binds more loosely (operators
// of the same level bind from the left, so they belong to it).
Operand LeftOperand(const std::vector<Token>& tokens, std::size_t at, int precedence) {
  Operand operand;
  if (at == 0) return operand;
  // Only a value, a variable or a closing bracket can end an operand, so an operator at the start,
  // after another operator or after an opening bracket has none on its left.
  const Kind beside = tokens[at - 1].kind;
  operand.found = beside == Kind::kText || beside == Kind::kData || beside == Kind::kClose;
  int depth = 0;
  // Going left, a closing bracket opens a nested group and an unmatched opening bracket ends the
  // operand.
  for (std::size_t j = at; j-- > 0;) {
    const Token& token = tokens[j];
    if (token.kind == Kind::kClose) {
      ++depth;
    } else if (token.kind == Kind::kOpen) {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && (token.kind == Kind::kStop ||
                              (token.kind == Kind::kOperator && token.precedence < precedence))) {
      break;
    }
    // A variable anywhere in the span, inside brackets too, makes the operand data: in
    // "upper(s3_name)" the function's argument counts.
    if (token.kind == Kind::kData) operand.data = true;
  }
  return operand;
}

// The right operand: on to an operator that binds as loosely or more.
Operand RightOperand(const std::vector<Token>& tokens, std::size_t at, int precedence) {
  Operand operand;
  if (at + 1 >= tokens.size()) return operand;
  const Token& beside = tokens[at + 1];
  // A unary minus or plus, a function name or an opening bracket can each begin an operand.
  operand.found =
      beside.kind == Kind::kText || beside.kind == Kind::kData || beside.kind == Kind::kOpen ||
      beside.kind == Kind::kFunction ||
      (beside.kind == Kind::kOperator && (beside.identifier == "-" || beside.identifier == "+"));
  int depth = 0;
  for (std::size_t j = at + 1; j < tokens.size(); ++j) {
    const Token& token = tokens[j];
    if (token.kind == Kind::kOpen) {
      ++depth;
    } else if (token.kind == Kind::kClose) {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && (token.kind == Kind::kStop ||
                              (token.kind == Kind::kOperator && token.precedence <= precedence))) {
      break;
    }
    if (token.kind == Kind::kData) operand.data = true;
  }
  return operand;
}

mup::PatternOperand ChosenForm(const TextOperator& op, const Operand& left, const Operand& right) {
  using mup::PatternOperand;
  // A one-way operator looks only at its right side; a variable on the left changes nothing.
  if (!op.two_way) return right.data ? PatternOperand::kNone : PatternOperand::kOwnRule;
  // For "s3_name matches 'a*.txt'" the left reads a variable and the right is a literal, so the
  // right is the pattern (kRight).
  if (left.data && right.data) return PatternOperand::kNone;
  if (left.data) return PatternOperand::kRight;
  if (right.data) return PatternOperand::kLeft;
  return PatternOperand::kOwnRule;
}

}  // namespace

std::string ChoosePatternOperands(const std::string& text, const OperatorPrecedences& operators) {
  std::string chosen = text;
  const std::vector<Token> tokens = Tokens(text, operators);
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    const Token& token = tokens[at];
    if (token.kind != Kind::kOperator) continue;
    const TextOperator* op = FindTextOperator(token.identifier);
    if (op == nullptr) continue;
    const Operand left = LeftOperand(tokens, at, token.precedence);
    const Operand right = RightOperand(tokens, at, token.precedence);
    if (!left.found || !right.found) continue;
    const std::string form =
        mup::PatternOperandIdentifier(token.identifier, ChosenForm(*op, left, right));
    // The form has the identifier's length, so every later token's start still points at its place
    // in chosen.
    chosen.replace(token.start, token.length, form);
  }
  return chosen;
}
