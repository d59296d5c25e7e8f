#pragma once
#include <map>
#include <string>

// Which operand of each text operator may act as a pattern. A name, a path
// or any value read from an object or a local file is data: a key may hold
// "*", "?" or "{", and "s3_name matches 'a*.txt'" must not select the object
// named "*". Only the user's own texts (literals, numbers and what functions
// make of them) are patterns:
// - "matches": the pattern is the operand that is the user's text; when
//   both are, either may be (its written two-way rule); when neither is,
//   the two texts must be equal (without regard to case);
// - contains, starts_with, ends_with, regex_matches: a right operand that
//   reads a variable is a plain text.
// The list tests (isoneof, isnotoneof) take their patterns from the list
// only, which a condition always writes itself.

// The operators by identifier with the precedence the engine gives them.
using OperatorPrecedences = std::map<std::string, int>;

// The engine's text with every use of a text operator renamed to the form
// (PatternOperandIdentifier) that follows the rule above. An operand is
// what the engine reads as one: the text beside the operator up to an
// operator that binds more loosely (or as loosely, on the right), a comma,
// "?", ":" or an unmatched bracket. A use whose operands cannot be told
// (a syntax error) keeps its identifier, so that the engine's message names
// it. The length stays.
std::string ChoosePatternOperands(const std::string& text, const OperatorPrecedences& operators);
