#pragma once
#include <muparserx/mpIOprt.h>

#include <string>

MUP_NAMESPACE_START

// The binary operators that the condition language adds to the engine. They
// all sit at the level of "<" and ">" (below the arithmetic, above "==" and
// "and"/"or") and are left-associative: "x % 3 > 0" is "(x % 3) > 0",
// "x % 2 = 0" is "(x % 2) = 0" and "1 + 5 % 4" is "(1 + 5) % 4".

// Which operand of a text operator is read as its pattern. The condition
// evaluator decides it for each use of the operator from what its operands
// are, and names the form it chose in the text it gives the engine; the
// plain identifier keeps the operator's own rule.
enum class PatternOperand {
  kOwnRule,  // "matches": either side; the others: the right operand
  kLeft,     // the left operand is the pattern, the right one the text
  kRight,    // the right operand is the pattern, the left one the text
  kNone,     // both are plain texts: no character of either is special
};

// The identifier under which a form of the operator is registered: the
// plain one for kOwnRule, its first letter in upper case for kLeft
// ("Matches"), its last for kRight ("matcheS"), every letter for kNone
// ("MATCHES"). A condition is read in lower case, so nobody can write these
// forms; the engine's messages name the plain identifier.
std::string PatternOperandIdentifier(const std::string& identifier, PatternOperand operand);

// Text operators: both operands must be texts, the result is a boolean.
class OprtStrPredicate : public IOprtBin {
 public:
  using Predicate = bool (*)(const std::string& left, const std::string& right);

  void Eval(ptr_val_type& result, const ptr_val_type* args, int count) override;
  const char_type* GetDesc() const override;

 protected:
  OprtStrPredicate(const char_type* identifier, PatternOperand operand,
                   const char_type* description, Predicate predicate);

  // A copy for one use in an expression, named as the user wrote it.
  template <class Operator>
  IToken* CloneAs() const {
    auto* copy = new Operator(static_cast<const Operator&>(*this));
    copy->SetIdent(written_);
    return copy;
  }

 private:
  string_type written_;
  const char_type* description_;
  Predicate predicate_;
};

// contains, starts_with, ends_with: the left operand is the text, the right
// one the pattern, or a plain text with kNone.
class OprtStrContains : public OprtStrPredicate {
 public:
  explicit OprtStrContains(PatternOperand operand = PatternOperand::kOwnRule);
  IToken* Clone() const override;
};

class OprtStrStartsWith : public OprtStrPredicate {
 public:
  explicit OprtStrStartsWith(PatternOperand operand = PatternOperand::kOwnRule);
  IToken* Clone() const override;
};

class OprtStrEndsWith : public OprtStrPredicate {
 public:
  explicit OprtStrEndsWith(PatternOperand operand = PatternOperand::kOwnRule);
  IToken* Clone() const override;
};

// By its own rule either side may hold the wildcards.
class OprtStrMatches : public OprtStrPredicate {
 public:
  explicit OprtStrMatches(PatternOperand operand = PatternOperand::kOwnRule);
  IToken* Clone() const override;
};

// "regex_matches" without regard to case (the test parser's).
class OprtStrRegexMatches : public OprtStrPredicate {
 public:
  OprtStrRegexMatches();
  IToken* Clone() const override;
};

// "regex_matches" with regard to case (the conditions'); "(?i)" in the
// pattern switches case off. With kNone the texts must be equal.
class OprtStrRegexMatchesSensitive : public OprtStrPredicate {
 public:
  explicit OprtStrRegexMatchesSensitive(PatternOperand operand = PatternOperand::kOwnRule);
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
