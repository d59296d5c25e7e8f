#pragma once
#include <muparserx/mpIValue.h>

#include <cstdint>
#include <string>

// The text form of a value for the text functions: "true"/"false", numbers
// as a stream prints a double by default (six significant digits, so
// 1234567 becomes 1.23457e+06), texts unchanged, "void". Arrays and complex
// numbers are the engine's type error.
std::string ValueToText(const mup::IValue& value);

// The leading decimal integer of a text, read as the C library reads a long
// on a 32-bit system: white space skipped, an optional sign, the digits up to
// the first other character; none gives 0, and values beyond the 32-bit range
// stop at its ends.
int32_t LeadingInteger32(const std::string& text);
