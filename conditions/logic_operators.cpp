/*
 * Implements the plain "and", "or" and "xor" operators. Each one reads both operands with GetBool
 * and stores the boolean result. All three share prLOGIC_OR precedence and left associativity, and
 * Clone gives the engine its own copy of the token.
 */
#include "conditions/logic_operators.hpp"

#include <muparserx/mpValue.h>

MUP_NAMESPACE_START

OprtLogicAndPlain::OprtLogicAndPlain() : IOprtBin("and", prLOGIC_OR, oaLEFT) {}

void OprtLogicAndPlain::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  // Both operands are read before they are combined, so the right side is always evaluated; a
  // non-boolean operand fails in GetBool.
  const bool left = args[0]->GetBool();
  const bool right = args[1]->GetBool();
  *result = left && right;
}

const char_type* OprtLogicAndPlain::GetDesc() const {
  return "a and b - logical and";
}

IToken* OprtLogicAndPlain::Clone() const {
  return new OprtLogicAndPlain(*this);
}

OprtLogicOrPlain::OprtLogicOrPlain() : IOprtBin("or", prLOGIC_OR, oaLEFT) {}

void OprtLogicOrPlain::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const bool left = args[0]->GetBool();
  const bool right = args[1]->GetBool();
  *result = left || right;
}

const char_type* OprtLogicOrPlain::GetDesc() const {
  return "a or b - logical or";
}

IToken* OprtLogicOrPlain::Clone() const {
  return new OprtLogicOrPlain(*this);
}

OprtLogicXorPlain::OprtLogicXorPlain() : IOprtBin("xor", prLOGIC_OR, oaLEFT) {}

void OprtLogicXorPlain::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const bool left = args[0]->GetBool();
  // Unequal booleans give true: true xor false is true, and true xor true is false.
  const bool right = args[1]->GetBool();
  *result = left != right;
}

const char_type* OprtLogicXorPlain::GetDesc() const {
  return "a xor b - logical exclusive or";
}

IToken* OprtLogicXorPlain::Clone() const {
  return new OprtLogicXorPlain(*this);
}

MUP_NAMESPACE_END
