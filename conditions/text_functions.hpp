#pragma once
#include "conditions/described_function.hpp"

MUP_NAMESPACE_START

// Text functions of the condition language. Their value arguments pass
// through ValueToText, so numbers and booleans may stand for texts; lengths
// and positions count characters, not bytes.

// pad(value, width, fill): the first character of fill (a blank when empty)
// put in front until the text is width characters long; a longer text stays.
class FunPad : public FunDescribed {
 public:
  FunPad();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

class FunStrConcat : public FunDescribed {
 public:
  FunStrConcat();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

// Whether Unicode lower-casing leaves the text unchanged.
class FunStrIsLowerCase : public FunDescribed {
 public:
  FunStrIsLowerCase();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

// mid(text, start, count): start counts from 1 (below 1 counts as 1); a
// count of 0 or less takes the rest.
class FunStrMid : public FunDescribed {
 public:
  FunStrMid();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

// The leading integer of the text (0 when none).
class FunStrValue : public FunDescribed {
 public:
  FunStrValue();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

// Capture group 1 of the first match of the (case-sensitive) expression;
// empty when none or when the expression does not compile.
class FunStrExtract : public FunDescribed {
 public:
  FunStrExtract();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

// The number after "key =" in a list of settings such as a cache-control
// value; the key is found without regard to case; 0 when missing.
class FunStrExtractValue : public FunDescribed {
 public:
  FunStrExtractValue();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

MUP_NAMESPACE_END
