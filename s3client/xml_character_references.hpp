#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The code point of a character reference body ("#233", "#xE9", between "&"
// and ";"); false when it is malformed or names no character a reference may
// name: NUL, a surrogate, anything past U+10FFFF.
bool CharacterReferenceCode(std::string_view body, uint32_t& code);

// RGW writes the control characters of a key (other than tab, LF and CR) as
// character references ("&#x1b;"), as XML 1.1 allows; XML 1.0, which the
// strict check reads, does not. The text with each such reference turned
// into one of a blank of the same length ("&#x20;"), so that the check reads
// it as the tree parser will (which decodes the control character); the text
// itself when it has none. `copy` holds the changed text.
std::string_view WithControlReferencesAsBlanks(std::string_view xml, std::string& copy);
