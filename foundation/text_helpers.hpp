#pragma once
#include <string>
#include <string_view>

// The last n characters (bytes) of text, or the whole text when it is shorter.
std::string RightString(const std::string& text, std::size_t n);

// The text with the letters A-Z turned into a-z; every other byte (UTF-8
// sequences included) unchanged.
std::string LowerAscii(std::string text);

// Equal, or the text begins with the prefix, but for the case of the letters
// A-Z; every other byte compares as it is. No locale is consulted.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// Whether the text equals one of the names but for the case of A-Z.
template <std::size_t N>
bool EqualsOneIgnoringAsciiCase(std::string_view text, const char* const (&names)[N]) {
  for (const char* name : names) {
    if (EqualsIgnoringAsciiCase(text, name)) return true;
  }
  return false;
}

// The text with every zero byte written as the two characters "\0", so that
// printing it as a C string shows all of it (a script line may hold one).
std::string ShowZeroBytes(const std::string& text);

// Where the first zero byte of a text stands as a reader counts: one more
// than the UTF-8 characters before it (each byte that starts one); 0 when
// the text holds none. Code that hands a text on as a C string or a file
// name would cut it there.
std::size_t ZeroBytePosition(const std::string& text);

// "holds a NUL character at position N" for a text holding a zero byte, ""
// for any other.
std::string ZeroBytePlace(const std::string& text);
