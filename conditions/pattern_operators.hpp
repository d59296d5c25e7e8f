#pragma once
#include <muparserx/mpIOprt.h>

#include <string>

MUP_NAMESPACE_START

// The binary operators that the condition language adds to the engine. They
// all sit at the level of "<" and ">" (below the arithmetic, above "==" and
// "and"/"or") and are left-associative: "x % 3 > 0" is "(x % 3) > 0",
// "x % 2 = 0" is "(x % 2) = 0" and "1 + 5 % 4" is "(1 + 5) % 4".

// Text operators: both operands must be texts, the result is a boolean.
class OprtStrPredicate : public IOprtBin {
 public:
  using Predicate = bool (*)(const std::string& text, const std::string& pattern);

  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;

 protected:
  OprtStrPredicate(const char_type* identifier, const char_type* description, Predicate predicate);

 private:
  const char_type* description_;
  Predicate predicate_;
};

class OprtStrContains : public OprtStrPredicate {
 public:
  OprtStrContains();
  IToken* Clone() const override;
};

class OprtStrStartsWith : public OprtStrPredicate {
 public:
  OprtStrStartsWith();
  IToken* Clone() const override;
};

class OprtStrEndsWith : public OprtStrPredicate {
 public:
  OprtStrEndsWith();
  IToken* Clone() const override;
};

// Either side may hold the wildcards.
class OprtStrMatches : public OprtStrPredicate {
 public:
  OprtStrMatches();
  IToken* Clone() const override;
};

// "regex_matches" without regard to case (the test parser's).
class OprtStrRegexMatches : public OprtStrPredicate {
 public:
  OprtStrRegexMatches();
  IToken* Clone() const override;
};

// "regex_matches" with regard to case (the conditions'); "(?i)" in the
// pattern switches case off.
class OprtStrRegexMatchesSensitive : public OprtStrPredicate {
 public:
  OprtStrRegexMatchesSensitive();
  IToken* Clone() const override;
};

// Integer remainder with the sign of the left operand. A zero divisor and the
// one quotient that overflows are engine errors, never a machine fault.
class OprtIntMod : public IOprtBin {
 public:
  OprtIntMod();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;
  IToken* Clone() const override;
};

// Where the wildcards of an isoneof test between two texts may be.
enum class ListTextMatch {
  // Only in the list's elements: in "s3_name isoneof {...}" the name is data,
  // and an object named "*" or "a*.txt" must not select itself through the
  // user's plain names.
  kElementsArePatterns,
  // On either side: "pattern" isoneof running_processes holds the pattern on
  // the left.
  kEitherWay,
};

// Left value against each element of the array on the right: texts by
// wildcard as the match says, anything else by the engine's equality.
class OprtIsOneOf : public IOprtBin {
 public:
  explicit OprtIsOneOf(ListTextMatch match);
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;
  IToken* Clone() const override;

 private:
  ListTextMatch match_;
};

class OprtIsNotOneOf : public IOprtBin {
 public:
  explicit OprtIsNotOneOf(ListTextMatch match);
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;
  IToken* Clone() const override;

 private:
  ListTextMatch match_;
};

// "=" and "<>": the engine's "==" and "!=" under the names conditions use.
class OprtEQual : public IOprtBin {
 public:
  OprtEQual();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;
  IToken* Clone() const override;
};

class OprtNEQual : public IOprtBin {
 public:
  OprtNEQual();
  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;
  IToken* Clone() const override;
};

MUP_NAMESPACE_END
