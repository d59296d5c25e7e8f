#pragma once
#include <string_view>

// Replies are read as UTF-8 (ASCII is UTF-8 too). A reply in another
// encoding is named, not read: its bytes taken as UTF-8 would give numbers
// and ETags with NUL bytes between their digits.

// "UTF-32" or "UTF-16" when the reply's first bytes are that encoding's
// byte-order mark, or a "<" (or a blank) with the NUL bytes that encoding
// writes beside it (a document without a mark starts with one); "" for any
// other start.
std::string_view EncodingOfFirstBytes(std::string_view xml);

// True for a name of UTF-8 or ASCII that an XML declaration may give
// ("UTF-8", "utf8", "US-ASCII", "ascii"...; letter case aside).
bool IsUtf8EncodingName(std::string_view name);
