#pragma once
#include <set>
#include <string>

// The engine reads a letter after a number as a unit factor, with regard to
// case: 5k is 5000, 100M is 100000000, but 100m would be 0.1. A condition is
// read in lower case, so the letters after numbers must get their typed case
// back, or "s3_size > 100M" would select every object.

// In the text the engine is given (lower case, header names as variables),
// puts every unit letter after a number literal back in the case typed at
// the same place of the condition. A unit is a letter directly after the
// number (its exponent and base letters included: 1e5k, 0x1FM) or after it
// and blanks (1 M); digits inside a name (x_amz_meta_v2x) are no number.
// Letters there that are no unit (100MB, 1 KB, 5K) or a unit that scales
// the number down (10m, 5u, 1n) give an error text that names them and what
// to write instead; the text is then not to be used.
// operator_words: the operators that are words ("and", "contains"), which
// may follow a number after a blank.
std::string KeepUnitLetters(const std::string& typed, std::string& text,
                            const std::set<std::string>& operator_words);
