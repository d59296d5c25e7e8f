/*
 * Registers the parts that both condition packages share on a given parser, in a fixed order. Each
 * call hands newly allocated readers, functions and operators to the parser. The pattern operators
 * take the caller's regex_matches operator and list-matching mode, so each package keeps its own
 * case and list behaviour.
 */
#include "conditions/package_parts.hpp"

#include "conditions/brace_list_reader.hpp"
#include "conditions/pattern_operators.hpp"
#include "conditions/system_functions.hpp"

void AddListReaderAndMachineFunctions(mup::ParserXBase& parser) {
  parser.AddValueReader(new mup::VectorValReader);
  parser.DefineFun(new mup::FileExists);
  parser.DefineFun(new mup::FolderExists);
  parser.DefineFun(new mup::ProcessExists);
  parser.DefineFun(new mup::FunGetEnv);
  parser.DefineFun(new mup::FunStrToLowerAscii);
  parser.DefineFun(new mup::FunIPAddressMatch);
}

void AddPatternOperators(mup::ParserXBase& parser, mup::IOprtBin* regex_matches,
                         mup::ListTextMatch list_match) {
  parser.DefineOprt(new mup::OprtStrContains);
  parser.DefineOprt(new mup::OprtStrStartsWith);
  parser.DefineOprt(new mup::OprtStrEndsWith);
  parser.DefineOprt(new mup::OprtStrMatches);
  // The caller allocates this operator and passes it in, so the package chooses which
  // regex_matches variant is registered.
  parser.DefineOprt(regex_matches);
  parser.DefineOprt(new mup::OprtIntMod);
  parser.DefineOprt(new mup::OprtIsOneOf(list_match));
  parser.DefineOprt(new mup::OprtIsNotOneOf(list_match));
  // The engine's "=" assigns; in conditions it compares.
  if (parser.IsOprtDefined("=")) parser.RemoveOprt("=");
  parser.DefineOprt(new mup::OprtEQual);
  parser.DefineOprt(new mup::OprtNEQual);
}

void AddPatternOperandForms(mup::ParserXBase& parser) {
  using mup::PatternOperand;
  // Each PatternOperand value gives a separate "matches" operator object, so the evaluator can
  // pick the form that fits each use.
  for (PatternOperand operand :
       {PatternOperand::kLeft, PatternOperand::kRight, PatternOperand::kNone}) {
    parser.DefineOprt(new mup::OprtStrMatches(operand));
  }
  // The other text operators get only the kNone form, with no pattern on either side.
  parser.DefineOprt(new mup::OprtStrContains(PatternOperand::kNone));
  parser.DefineOprt(new mup::OprtStrStartsWith(PatternOperand::kNone));
  parser.DefineOprt(new mup::OprtStrEndsWith(PatternOperand::kNone));
  parser.DefineOprt(new mup::OprtStrRegexMatchesSensitive(PatternOperand::kNone));
}
