#include "conditions/pattern_operators.hpp"

#include <muparserx/mpError.h>
#include <muparserx/mpValue.h>

#include <limits>

#include "conditions/pattern_matching.hpp"

MUP_NAMESPACE_START

namespace {

bool TextsMatch(const std::string& left, const std::string& element, ListTextMatch match) {
  return match == ListTextMatch::kElementsArePatterns ? WildcardMatches(left, element)
                                                      : WildcardMatchEither(left, element);
}

bool IsOneOf(const IValue& left, const IValue& list, ListTextMatch match) {
  const matrix_type& elements = list.GetArray();
  for (int row = 0; row < elements.GetRows(); ++row) {
    for (int column = 0; column < elements.GetCols(); ++column) {
      const Value& element = elements.At(row, column);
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

OprtStrPredicate::OprtStrPredicate(const char_type* identifier, const char_type* description,
                                   Predicate predicate)
    : IOprtBin(identifier, prRELATIONAL2, oaLEFT),
      description_(description),
      predicate_(predicate) {}

void OprtStrPredicate::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = predicate_(args[0]->GetString(), args[1]->GetString());
}

const char_type* OprtStrPredicate::GetDesc() const {
  return description_;
}

OprtStrContains::OprtStrContains() : OprtStrPredicate("contains", "contains", WildcardContains) {}
IToken* OprtStrContains::Clone() const {
  return new OprtStrContains(*this);
}

OprtStrStartsWith::OprtStrStartsWith()
    : OprtStrPredicate("starts_with", "starts with", WildcardStartsWith) {}
IToken* OprtStrStartsWith::Clone() const {
  return new OprtStrStartsWith(*this);
}

OprtStrEndsWith::OprtStrEndsWith() : OprtStrPredicate("ends_with", "ends with", WildcardEndsWith) {}
IToken* OprtStrEndsWith::Clone() const {
  return new OprtStrEndsWith(*this);
}

OprtStrMatches::OprtStrMatches() : OprtStrPredicate("matches", "matches", WildcardMatchEither) {}
IToken* OprtStrMatches::Clone() const {
  return new OprtStrMatches(*this);
}

OprtStrRegexMatches::OprtStrRegexMatches()
    : OprtStrPredicate("regex_matches", "regex matches", StrRegexMatches) {}
IToken* OprtStrRegexMatches::Clone() const {
  return new OprtStrRegexMatches(*this);
}

OprtStrRegexMatchesSensitive::OprtStrRegexMatchesSensitive()
    : OprtStrPredicate("regex_matches", "regex matches sensitive", RegexMatchSensitive) {}
IToken* OprtStrRegexMatchesSensitive::Clone() const {
  return new OprtStrRegexMatchesSensitive(*this);
}

OprtIntMod::OprtIntMod() : IOprtBin("%", prRELATIONAL2, oaLEFT) {}

void OprtIntMod::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const int_type dividend = args[0]->GetInteger();
  const int_type divisor = args[1]->GetInteger();
  if (divisor == 0) throw ParserError(ErrorContext(ecDIV_BY_ZERO, GetExprPos(), GetIdent()));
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
