#pragma once
#include <muparserx/mpParser.h>

#include <map>

MUP_NAMESPACE_START

// The engine as the condition language needs it, shared by the condition
// evaluator and the test parser:
// - string literals read by our reader (only \" is an escape), with the
//   engine's strlen, toupper, str2dbl and "//" but not its own reader;
// - plain boolean "and", "or", "xor" in place of the engine's short-circuit
//   "and" and "or";
// - every expression rewritten before the engine sees it (top-level commas
//   to line breaks, control characters to blanks; see RewriteForEngine).
class LanguageParserX : public ParserX {
 public:
  LanguageParserX();

  // Hides the engine's SetExpr, so that expressions set directly (as the
  // self-test does) are rewritten too.
  void SetExpr(const string_type& expression);

  // The binary operators (the engine's assignments included) by identifier,
  // with the precedence this parser gives them.
  std::map<string_type, int> OperatorPrecedences() const;

 protected:
  // Sets a text that has already been rewritten.
  void SetRewrittenExpr(const string_type& expression);
};

MUP_NAMESPACE_END
