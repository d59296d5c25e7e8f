#pragma once
#include "conditions/described_function.hpp"

MUP_NAMESPACE_START

// Functions of the condition language that look at the machine and its
// environment. Each query is made anew at every evaluation.

class FileExists : public FunDescribed {
 public:
  FileExists();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

class FolderExists : public FunDescribed {
 public:
  FolderExists();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

class ProcessExists : public FunDescribed {
 public:
  ProcessExists();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

// The variable's value with A-Z lowered, the name matched without regard to
// case; the integer 0 when there is no such variable.
class FunGetEnv : public FunDescribed {
 public:
  FunGetEnv();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

// "to_lower": A-Z lowered, nothing else. (The engine has a class of its own
// for its "tolower".)
class FunStrToLowerAscii : public FunDescribed {
 public:
  FunStrToLowerAscii();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

class FunIPAddressMatch : public FunDescribed {
 public:
  FunIPAddressMatch();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  IToken* Clone() const override;
};

MUP_NAMESPACE_END
