#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "s3client/reply_limits.hpp"

// Why no XML document may hold the character at a place of a reply's text:
// kNotUtf8 for bytes that are no UTF-8 character (the detail names them,
// "0xC0 0x80"), kForbiddenCharacter for a control character other than tab,
// LF and CR, U+FFFE or U+FFFF (the detail names it, "U+0001"); kNone for
// any other character.
ReplyFault CharacterFaultAt(std::string_view xml, std::size_t at, std::string& detail);

// True when the text holds U+FFFE or U+FFFF as it is; `detail` then names
// the first.
bool HoldsRawNonCharacter(std::string_view text, std::string& detail);
