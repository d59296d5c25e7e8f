#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The code point of a character reference body ("#233", "#xE9", between "&"
// and ";"); false when it is malformed or names no character a reference may
// name: NUL, a surrogate, anything past U+10FFFF.
bool CharacterReferenceCode(std::string_view body, uint32_t& code);

// Where the ";" that ends the reference starting at `amp` (its "&") stands:
// within the longest reference ("&#x", eight digits, ";"), npos when there is
// none that near. A farther ";" belongs to something else and is not looked
// for, so that a pass over a text holding many "&" stays as long as the text.
std::size_t ReferenceEnd(std::string_view text, std::size_t amp);

// A key may hold any character, and the services write some that XML 1.0,
// which the strict parser reads, does not allow: RGW writes the control
// characters of a key (other than tab, LF and CR) as character references
// ("&#x1b;"), as XML 1.1 allows, and RGW and S3 write U+FFFE and U+FFFF as
// they are. The text the parser is given instead: each reference to such a
// character turned into one to a blank, of the same length ("&#x20;"), and
// each U+FFFE or U+FFFF as it is into U+FFFD (the same three bytes long), so
// that every byte keeps its place and the text read from a place is the
// reply's own. `copy` holds the changed text; `raw_changed` tells whether a
// U+FFFE or U+FFFF as it is was changed.
std::string_view ParserReadableText(std::string_view xml, std::string& copy, bool& raw_changed);
