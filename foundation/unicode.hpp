#pragma once
#include <cstddef>
#include <string>

// Text inside the program is UTF-8 in std::string. Wide text (std::wstring,
// UTF-32 here) is used where characters must be counted, folded or matched by
// regular expressions.

// The wide form of a UTF-8 text; ill-formed bytes become U+FFFD.
std::wstring UTF8ToWide(const std::string& text);

// Appends the UTF-8 bytes of one character; a value that is no Unicode
// scalar appends U+FFFD.
void AppendUTF8(std::string& out, char32_t value);

// The UTF-8 form of a wide text; values that are no Unicode scalar become U+FFFD.
std::string WideToUTF8(const std::wstring& text);

// One UTF-8 sequence read at a position: a well-formed sequence gives its
// value and length; ill-formed bytes give valid == false and the length of
// the longest start of a sequence they hold (at least 1), so that a reader
// skips exactly the bytes that cannot be decoded.
struct UTF8Sequence {
  std::size_t length = 1;
  char32_t value = 0;
  bool valid = false;
};

// Reads the sequence at text[pos]; pos must lie inside text.
UTF8Sequence ReadUTF8Sequence(const std::string& text, std::size_t pos);
