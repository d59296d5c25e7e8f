/*
 * Provides the package the test parser loads. One shared instance is made on first use, and it
 * adds the shared list reader, machine functions and pattern operators.
 */
#include "conditions/package_tamb.hpp"

#include <muparserx/mpParserBase.h>

#include "conditions/package_parts.hpp"
#include "conditions/pattern_operators.hpp"

MUP_NAMESPACE_START

PackageTamb* PackageTamb::Instance() {
  static PackageTamb package;
  return &package;
}

void PackageTamb::AddToParser(ParserXBase* parser) {
  AddListReaderAndMachineFunctions(*parser);
  // Its lists hold names (processes, addresses) and its tests the pattern.
  AddPatternOperators(*parser, new OprtStrRegexMatches, ListTextMatch::kEitherWay);
}

string_type PackageTamb::GetDesc() const {
  return "A package for Tamb operations.";
}

string_type PackageTamb::GetPrefix() const {
  return "";
}

MUP_NAMESPACE_END
