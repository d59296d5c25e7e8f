#include "conditions/package_s3.hpp"

#include <muparserx/mpParserBase.h>

#include "conditions/package_parts.hpp"
#include "conditions/pattern_matching.hpp"
#include "conditions/pattern_operators.hpp"
#include "conditions/text_functions.hpp"

PackageS3* PackageS3::Instance() {
  static PackageS3* const instance = [] {
    // Compiles the shared escape expression on this one thread.
    StrRegexMatches("", "");
    static PackageS3 package;
    return &package;
  }();
  return instance;
}

void PackageS3::AddToParser(mup::ParserXBase* parser) {
  AddListReaderAndMachineFunctions(*parser);
  // Conditions compare texts with regard to case unless the pattern says
  // "(?i)": the case-sensitive "regex_matches" is the one registered. The
  // name filters (-include, -exclude) are isoneof tests of object and file
  // names against the user's patterns: a name is never a pattern.
  AddPatternOperators(*parser, new mup::OprtStrRegexMatchesSensitive,
                      mup::ListTextMatch::kElementsArePatterns);
  parser->DefineFun(new mup::FunPad);
  parser->DefineFun(new mup::FunStrConcat);
  parser->DefineFun(new mup::FunStrIsLowerCase);
  parser->DefineFun(new mup::FunStrMid);
  parser->DefineFun(new mup::FunStrValue);
  parser->DefineFun(new mup::FunStrExtract);
  parser->DefineFun(new mup::FunStrExtractValue);
  // A name, a path or a value read from an object or a file is never a
  // pattern: the evaluator picks the form of each text operator by which of
  // its operands are the user's own texts.
  AddPatternOperandForms(*parser);
}

mup::string_type PackageS3::GetDesc() const {
  return "A package for S3 conditions.";
}

mup::string_type PackageS3::GetPrefix() const {
  return "";
}
