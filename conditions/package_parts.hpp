#pragma once
#include <muparserx/mpParserBase.h>

#include "conditions/pattern_operators.hpp"

// The registrations that both packages of the condition language share, in
// the order the language defines them.

// The brace-list reader and the functions file_exists, folder_exists,
// running_process_exists, get_env, to_lower and ip_address_matches.
void AddListReaderAndMachineFunctions(mup::ParserXBase& parser);

// contains, starts_with, ends_with, matches, then the given "regex_matches",
// then %, isoneof and isnotoneof (matching texts as list_match says), "=" (in
// place of the engine's assignment) and "<>".
void AddPatternOperators(mup::ParserXBase& parser, mup::IOprtBin* regex_matches,
                         mup::ListTextMatch list_match);

// The forms of the text operators that the condition evaluator chooses for
// each use (PatternOperand): "matches" with its pattern on the left, on the
// right or on neither side, and contains, starts_with, ends_with and the
// case-sensitive regex_matches with a plain text on the pattern side.
void AddPatternOperandForms(mup::ParserXBase& parser);
