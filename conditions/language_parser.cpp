/*
 * Builds the engine parser the condition language uses. The constructor loads the engine's common,
 * unit and real-number packages, replaces its short-circuit "and" and "or" with plain boolean
 * operators, and adds a string literal reader with a few string functions. SetExpr passes every
 * expression through RewriteForEngine before the engine compiles it, while SetRewrittenExpr takes
 * text that is already rewritten. OperatorPrecedences reports the defined operators with their
 * priorities.
 */
#include "conditions/language_parser.hpp"

#include <muparserx/mpError.h>
#include <muparserx/mpFuncStr.h>
#include <muparserx/mpIPrecedence.h>
#include <muparserx/mpOprtBinCommon.h>
#include <muparserx/mpPackageCmplx.h>
#include <muparserx/mpPackageCommon.h>
#include <muparserx/mpPackageMatrix.h>
#include <muparserx/mpPackageNonCmplx.h>
#include <muparserx/mpPackageStr.h>
#include <muparserx/mpPackageUnit.h>

#include <mutex>

#include "conditions/expression_scanner.hpp"
#include "conditions/logic_operators.hpp"
#include "conditions/string_literal_reader.hpp"

MUP_NAMESPACE_START

namespace {

// The engine makes its package objects and its message table on first use
// without a lock; make them once before any thread builds a parser.
unsigned PreparedPackages() {
  static std::once_flag once;
  // call_once runs this block once; a thread arriving while it runs waits until it finishes, so no
  // parser is built before the instances exist.
  std::call_once(once, [] {
    PackageCommon::Instance();
    PackageUnit::Instance();
    PackageNonCmplx::Instance();
    PackageCmplx::Instance();
    PackageStr::Instance();
    PackageMatrix::Instance();
    ParserErrorMsg::Instance();
  });
  // Only these three packages go into the parser; the others are made here just so they exist
  // before any thread needs them.
  return pckCOMMON | pckUNIT | pckNON_COMPLEX;
}

}  // namespace

LanguageParserX::LanguageParserX() : ParserX(PreparedPackages()) {
  // Erasing the shortcut entries leaves the plain operators defined below as the only meaning of
  // these two words.
  m_OprtShortcutDef.erase("and");
  m_OprtShortcutDef.erase("or");
  DefineOprt(new OprtLogicAndPlain);
  DefineOprt(new OprtLogicOrPlain);
  DefineOprt(new OprtLogicXorPlain);

  AddValueReader(new StrLiteralReader);
  DefineFun(new FunStrLen);
  DefineFun(new FunStrToUpper);
  DefineFun(new FunStrToDbl);
  DefineOprt(new OprtStrAdd);
}

void LanguageParserX::SetExpr(const string_type& expression) {
  SetRewrittenExpr(RewriteForEngine(expression));
}

std::map<string_type, int> LanguageParserX::OperatorPrecedences() const {
  std::map<string_type, int> precedences;
  auto add = [&precedences](const string_type& identifier, const ptr_tok_type& token) {
    // Only tokens that carry a precedence are recorded. emplace keeps the first entry, so an
    // identifier in both tables keeps its m_OprtDef priority.
    if (const auto* precedence = dynamic_cast<const IPrecedence*>(token.Get())) {
      precedences.emplace(identifier, precedence->GetPri());
    }
  };
  for (const auto& [identifier, token] : m_OprtDef) add(identifier, token);
  for (const auto& [identifier, token] : m_OprtShortcutDef) add(identifier, token);
  return precedences;
}

void LanguageParserX::SetRewrittenExpr(const string_type& expression) {
  ParserX::SetExpr(expression);
}

MUP_NAMESPACE_END
