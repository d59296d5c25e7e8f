/*
 * Provides the engine's binary operators for text tests, list membership, integer remainder and
 * equality. Each text operator class is built for one PatternOperand form.
 * PatternOperandIdentifier turns that form into the identifier the operator is registered under,
 * and the constructor picks the predicate for it. The text renamed by ChoosePatternOperands
 * therefore reaches the right test. Every operator here takes relational precedence and binds from
 * the left.
 */
#include "conditions/pattern_operators.hpp"

#include <muparserx/mpError.h>
#include <muparserx/mpValue.h>

#include <limits>

#include "conditions/pattern_matching.hpp"

MUP_NAMESPACE_START

namespace {

// With kElementsArePatterns only the list element is a pattern; otherwise either side may be.
bool TextsMatch(const std::string& left, const std::string& element, ListTextMatch match) {
  return match == ListTextMatch::kElementsArePatterns ? WildcardMatches(left, element)
                                                      : WildcardMatchEither(left, element);
}

bool IsOneOf(const IValue& left, const IValue& list, ListTextMatch match) {
  const matrix_type& elements = list.GetArray();
  // Walks every row and column of the list matrix and stops at the first element that matches.
  for (int row = 0; row < elements.GetRows(); ++row) {
    for (int column = 0; column < elements.GetCols(); ++column) {
      const Value& element = elements.At(row, column);
      // Two texts compare by wildcard; any other pair, a text against a number included, uses the
      // engine's value equality.
      if (left.IsString() && element.IsString()) {
        if (TextsMatch(left.GetString(), element.GetString(), match)) return true;
      } else if (left == element) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::string PatternOperandIdentifier(const std::string& identifier, PatternOperand operand) {
  std::string form = identifier;
  // Only ASCII lowercase letters change, so the length stays and ChoosePatternOperands can replace
  // in place.
  auto upper = [](char& c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  };
  // For "matches": kLeft gives "Matches", kRight "matcheS", kNone "MATCHES", and kOwnRule leaves
  // it as written.
  switch (operand) {
    case PatternOperand::kOwnRule:
      break;
    case PatternOperand::kLeft:
      if (!form.empty()) upper(form.front());
      break;
    case PatternOperand::kRight:
      if (!form.empty()) upper(form.back());
      break;
    case PatternOperand::kNone:
      for (char& c : form) upper(c);
      break;
  }
  return form;
}

OprtStrPredicate::OprtStrPredicate(const char_type* identifier, PatternOperand operand,
                                   const char_type* description, Predicate predicate)
    : IOprtBin(PatternOperandIdentifier(identifier, operand).c_str(), prRELATIONAL2, oaLEFT),
      written_(identifier),
      description_(description),
      predicate_(predicate) {}

void OprtStrPredicate::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = predicate_(args[0]->GetString(), args[1]->GetString());
}

const char_type* OprtStrPredicate::GetDesc() const {
  return description_;
}

namespace {

using Predicate = OprtStrPredicate::Predicate;

// The predicate of a one-way operator: the pattern test, or the plain-text
// test when its pattern side holds no pattern.
Predicate OneWay(PatternOperand operand, Predicate pattern, Predicate plain) {
  // kLeft and kRight would also get the pattern test here, though ChosenForm gives one-way
  // operators only kNone or kOwnRule.
  return operand == PatternOperand::kNone ? plain : pattern;
}

bool MatchesLeftPattern(const std::string& left, const std::string& right) {
  // WildcardMatches takes the text first and the pattern second, so the arguments are swapped for
  // a pattern on the left.
  return WildcardMatches(right, left);
}

Predicate MatchesPredicate(PatternOperand operand) {
  switch (operand) {
    case PatternOperand::kLeft:
      return MatchesLeftPattern;
    case PatternOperand::kRight:
      return WildcardMatches;
    case PatternOperand::kNone:
      // Neither side is a pattern: the texts must be equal without regard to case.
      return TextEqualsNoCase;
    case PatternOperand::kOwnRule:
      break;
  }
  // kOwnRule: either side may be the pattern.
  return WildcardMatchEither;
}

}  // namespace

OprtStrContains::OprtStrContains(PatternOperand operand)
    : OprtStrPredicate("contains", operand, "contains",
                       OneWay(operand, WildcardContains, TextContainsNoCase)) {}
IToken* OprtStrContains::Clone() const {
  return CloneAs<OprtStrContains>();
}

OprtStrStartsWith::OprtStrStartsWith(PatternOperand operand)
    : OprtStrPredicate("starts_with", operand, "starts with",
                       OneWay(operand, WildcardStartsWith, TextStartsWithNoCase)) {}
IToken* OprtStrStartsWith::Clone() const {
  return CloneAs<OprtStrStartsWith>();
}

OprtStrEndsWith::OprtStrEndsWith(PatternOperand operand)
    : OprtStrPredicate("ends_with", operand, "ends with",
                       OneWay(operand, WildcardEndsWith, TextEndsWithNoCase)) {}
IToken* OprtStrEndsWith::Clone() const {
  return CloneAs<OprtStrEndsWith>();
}

OprtStrMatches::OprtStrMatches(PatternOperand operand)
    : OprtStrPredicate("matches", operand, "matches", MatchesPredicate(operand)) {}
IToken* OprtStrMatches::Clone() const {
  return CloneAs<OprtStrMatches>();
}

OprtStrRegexMatches::OprtStrRegexMatches()
    : OprtStrPredicate("regex_matches", PatternOperand::kOwnRule, "regex matches",
                       StrRegexMatches) {}
IToken* OprtStrRegexMatches::Clone() const {
  return CloneAs<OprtStrRegexMatches>();
}

OprtStrRegexMatchesSensitive::OprtStrRegexMatchesSensitive(PatternOperand operand)
    : OprtStrPredicate("regex_matches", operand, "regex matches sensitive",
                       OneWay(operand, RegexMatchSensitive, TextEquals)) {}
IToken* OprtStrRegexMatchesSensitive::Clone() const {
  return CloneAs<OprtStrRegexMatchesSensitive>();
}

OprtIntMod::OprtIntMod() : IOprtBin("%", prRELATIONAL2, oaLEFT) {}

void OprtIntMod::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const int_type dividend = args[0]->GetInteger();
  const int_type divisor = args[1]->GetInteger();
  // Division by zero is reported as an engine error.
  if (divisor == 0) throw ParserError(ErrorContext(ecDIV_BY_ZERO, GetExprPos(), GetIdent()));
  // The smallest integer modulo -1 overflows, which C++ leaves undefined; otherwise the result
  // takes the dividend's sign, so -7 % 3 gives -1.
  if (divisor == -1 && dividend == std::numeric_limits<int_type>::min()) {
    throw ParserError(ErrorContext(ecOVERFLOW, GetExprPos(), GetIdent()));
  }
  *result = static_cast<int_type>(dividend % divisor);
}

const char_type* OprtIntMod::GetDesc() const {
  return "mod operator";
}
IToken* OprtIntMod::Clone() const {
  return new OprtIntMod(*this);
}

OprtIsOneOf::OprtIsOneOf(ListTextMatch match)
    : IOprtBin("isoneof", prRELATIONAL2, oaLEFT), match_(match) {}

void OprtIsOneOf::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = IsOneOf(*args[0], *args[1], match_);
}

const char_type* OprtIsOneOf::GetDesc() const {
  return "isoneof";
}
IToken* OprtIsOneOf::Clone() const {
  return new OprtIsOneOf(*this);
}

OprtIsNotOneOf::OprtIsNotOneOf(ListTextMatch match)
    : IOprtBin("isnotoneof", prRELATIONAL2, oaLEFT), match_(match) {}

// The negation of isoneof, with the same rule for texts.
void OprtIsNotOneOf::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = !IsOneOf(*args[0], *args[1], match_);
}

const char_type* OprtIsNotOneOf::GetDesc() const {
  return "isnotoneof";
}
IToken* OprtIsNotOneOf::Clone() const {
  return new OprtIsNotOneOf(*this);
}

OprtEQual::OprtEQual() : IOprtBin("=", prRELATIONAL2, oaLEFT) {}

// Compares with the engine's value equality, whatever the operand types.
void OprtEQual::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = *args[0] == *args[1];
}

const char_type* OprtEQual::GetDesc() const {
  return "equals operator";
}
IToken* OprtEQual::Clone() const {
  return new OprtEQual(*this);
}

OprtNEQual::OprtNEQual() : IOprtBin("<>", prRELATIONAL2, oaLEFT) {}

void OprtNEQual::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = *args[0] != *args[1];
}

const char_type* OprtNEQual::GetDesc() const {
  return "neq <> operator";
}
IToken* OprtNEQual::Clone() const {
  return new OprtNEQual(*this);
}

MUP_NAMESPACE_END
