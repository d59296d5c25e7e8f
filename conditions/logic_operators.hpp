#pragma once
#include <muparserx/mpIOprt.h>

MUP_NAMESPACE_START

// "and", "or" and "xor" of the condition language: plain boolean operators
// of the lowest precedence, left-associative, so that "a or b and c" reads
// as "(a or b) and c", and an operand that is no boolean is a type error.
// The engine's own "and" and "or" skip their right side and give whatever
// value it has; "&&" and "||" stay the engine's.
class OprtLogicAndPlain : public IOprtBin {
 public:
  OprtLogicAndPlain();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;
  IToken* Clone() const override;
};

class OprtLogicOrPlain : public IOprtBin {
 public:
  OprtLogicOrPlain();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;
  IToken* Clone() const override;
};

class OprtLogicXorPlain : public IOprtBin {
 public:
  OprtLogicXorPlain();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;
  IToken* Clone() const override;
};

MUP_NAMESPACE_END
