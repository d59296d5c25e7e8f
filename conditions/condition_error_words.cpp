#include "conditions/condition_error_words.hpp"

#include <muparserx/mpError.h>

#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "conditions/condition_guide.hpp"
#include "conditions/engine_catalog.hpp"
#include "conditions/expression_scanner.hpp"

namespace {

// A type conflict as the engine words it inside an evaluation error.
struct TypeConflict {
  char found = 0;
  char wanted = 0;
  std::string value;  // the value's text, when the engine names it
};

std::optional<TypeConflict> ReadTypeConflict(const std::string& inner) {
  static const std::regex argument(
      R"re(^Argument \d+ of function/operator "[^"]*" is of type '(.)' whereas type '(.)' )re"
      R"re(was expected\.$)re");
  static const std::regex value(
      R"re(^Value "(.*)" is of type '(.)'\. There is no implicit conversion to type '(.)'\.$)re");
  std::smatch match;
  if (std::regex_match(inner, match, argument)) {
    return TypeConflict{match[1].str()[0], match[2].str()[0], {}};
  }
  if (std::regex_match(inner, match, value)) {
    return TypeConflict{match[2].str()[0], match[3].str()[0], match[1].str()};
  }
  return std::nullopt;
}

const char* TypeWords(char type) {
  switch (type) {
    case 'i':
    case 'f':
      return "a number";
    case 's':
      return "text";
    case 'b':
      return "true or false";
    case 'm':
      return "a list";
    case 'c':
      return "a complex number";
    case 'v':
      return "no value";
    default:
      return "a value of another kind";
  }
}

const char* KindWords(ValueKind kind) {
  switch (kind) {
    case ValueKind::kNumber:
      return "a number";
    case ValueKind::kText:
      return "text";
    case ValueKind::kBoolean:
      return "a test (true or false)";
  }
  return "";
}

bool KindIsType(ValueKind kind, char type) {
  switch (kind) {
    case ValueKind::kNumber:
      return type == 'i' || type == 'f';
    case ValueKind::kText:
      return type == 's';
    case ValueKind::kBoolean:
      return type == 'b';
  }
  return false;
}

bool OnlyBlanksAndBrackets(const std::string& text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < text.size(); ++i) {
    const char c = text[i];
    if (c != ' ' && c != '(' && c != ')') return false;
  }
  return true;
}

bool IsCalled(const std::string& text, std::size_t end) {
  const std::size_t next = text.find_first_not_of(' ', end);
  return next != std::string::npos && text[next] == '(';
}

// An operator before an opening parenthesis ("5 < (s3_date)", "a and (b)")
// is no call.
bool IsOperator(const std::string& identifier) {
  static const std::set<std::string> operators = [] {
    std::set<std::string> names;
    for (const EngineOperator& op : ConditionOperators()) names.insert(op.identifier);
    return names;
  }();
  return operators.count(identifier) != 0;
}

// The names written as an operand of the operator at the position: the one
// right before it and the one right after it, when each stands alone.
std::vector<std::string> OperatorOperands(const std::string& expression,
                                          const std::vector<ExpressionPiece>& names,
                                          std::size_t position, std::size_t length) {
  std::vector<std::string> operands;
  const ExpressionPiece* left = nullptr;
  const ExpressionPiece* right = nullptr;
  for (const ExpressionPiece& piece : names) {
    if (piece.start + piece.length <= position) left = &piece;
    if (right == nullptr && piece.start >= position + length) right = &piece;
  }
  if (left != nullptr && OnlyBlanksAndBrackets(expression, left->start + left->length, position)) {
    operands.push_back(expression.substr(left->start, left->length));
  }
  if (right != nullptr && OnlyBlanksAndBrackets(expression, position + length, right->start) &&
      !IsCalled(expression, right->start + right->length)) {
    operands.push_back(expression.substr(right->start, right->length));
  }
  return operands;
}

// The variable the conflict is about: an operand whose type is the one
// found. Without one, a variable of the other kind when the engine does not
// name the value (the value is then the other operand, a literal or an
// expression, and the variable says what it should have been).
const VariableHelp* ConflictVariable(const std::vector<std::string>& operands,
                                     const TypeConflict& conflict, std::string& name) {
  const VariableHelp* other = nullptr;
  std::string other_name;
  for (const std::string& operand : operands) {
    const VariableHelp* help = FindVariableHelp(operand);
    if (help == nullptr) continue;
    if (KindIsType(help->kind, conflict.found)) {
      name = operand;
      return help;
    }
    if (other == nullptr) {
      other = help;
      other_name = operand;
    }
  }
  if (other == nullptr || !conflict.value.empty()) return nullptr;
  name = other_name;
  return other;
}

std::string LiteralAdvice(const TypeConflict& conflict) {
  switch (conflict.wanted) {
    case 's':
      return conflict.value.empty() || conflict.value[0] == '"'
                 ? "; write texts in quotes, such as 'report.pdf'"
                 : "; write texts in quotes, such as '" + conflict.value + "'";
    case 'i':
    case 'f':
      return "; write numbers without quotes";
    case 'b':
      return "; and, or and xor join tests, such as s3_size > 0 and s3_age_days > 30";
    default:
      return "";
  }
}

// A type conflict the engine found outside an operator's evaluation: a
// value used as a test, an argument of a function.
std::string WordedTypeConflict(const std::string& message, const std::string& identifier) {
  const std::optional<TypeConflict> conflict = ReadTypeConflict(message);
  if (!conflict) return message;
  if (!conflict->value.empty()) {
    return "The value " + conflict->value + " is " + TypeWords(conflict->found) + " where " +
           TypeWords(conflict->wanted) + " is needed" + LiteralAdvice(*conflict);
  }
  const std::string who = identifier.empty() ? "An operator or function" : "\"" + identifier + "\"";
  return who + " got " + TypeWords(conflict->found) + " where it needs " +
         TypeWords(conflict->wanted) + LiteralAdvice(*conflict);
}

}  // namespace

std::string WordedEngineMessage(const std::string& message, const std::string& expression,
                                const std::string& identifier, int position,
                                const std::string& inner_message) {
  const std::optional<TypeConflict> conflict = ReadTypeConflict(inner_message);
  if (!conflict || identifier.empty() || position < 0 ||
      static_cast<std::size_t>(position) >= expression.size()) {
    return message;
  }
  std::vector<ExpressionPiece> names;
  for (const ExpressionPiece& piece : ScanExpression(expression)) {
    if (piece.kind == ExpressionPieceKind::kName) names.push_back(piece);
  }
  const auto at = static_cast<std::size_t>(position);
  std::string worded = "\"" + identifier + "\" got " + TypeWords(conflict->found) +
                       " where it needs " + TypeWords(conflict->wanted);
  // A function's arguments cannot be told apart by type here: the value says
  // which one it is.
  const bool call = !IsOperator(identifier) &&
                    expression.compare(at, identifier.size(), identifier) == 0 &&
                    IsCalled(expression, at + identifier.size());
  if (call)
    return conflict->value.empty() ? worded : worded + " (the value " + conflict->value + ")";
  std::string name;
  const VariableHelp* variable =
      ConflictVariable(OperatorOperands(expression, names, at, identifier.size()), *conflict, name);
  if (variable == nullptr) return worded + LiteralAdvice(*conflict);
  return worded + ": " + name + " is " + KindWords(variable->kind) + "; " + variable->hint;
}

std::string WordedEngineMessage(const mup::ParserError& error) {
  mup::ParserError copy(error);
  if (copy.GetCode() == mup::ecTYPE_CONFLICT || copy.GetCode() == mup::ecTYPE_CONFLICT_FUN) {
    return WordedTypeConflict(copy.GetMsg(), copy.GetContext().Ident);
  }
  if (copy.GetCode() != mup::ecEVAL) return copy.GetMsg();
  const mup::ErrorContext& context = copy.GetContext();
  return WordedEngineMessage(copy.GetMsg(), copy.GetExpr(), context.Ident, copy.GetPos(),
                             context.Hint);
}
