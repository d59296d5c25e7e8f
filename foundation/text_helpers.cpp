/*
 * Byte-level text helpers that consult no locale: folding of A-Z only, comparisons built on it,
 * and ways to show or locate a zero byte that would cut a C string short.
 */
#include "foundation/text_helpers.hpp"

std::string RightString(const std::string& text, std::size_t n) {
  // When n is at least the size, the whole text is returned.
  if (text.size() <= n) return text;
  return text.substr(text.size() - n);
}

namespace {

char LowerAsciiChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAsciiChar(c);
  return text;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Texts of different lengths are never equal; otherwise bytes are compared one by one with A-Z
  // folded.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::string ShowZeroBytes(const std::string& text) {
  if (text.find('\0') == std::string::npos) return text;
  std::string shown;
  // Each zero byte grows the text by one byte, so the reserve covers eight of them before the
  // string must grow again.
  shown.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  return shown;
}

std::size_t ZeroBytePosition(const std::string& text) {
  const std::size_t zero = text.find('\0');
  if (zero == std::string::npos) return 0;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < zero; ++i) {
    // A continuation byte (10xxxxxx) belongs to the character before it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;
  }
  // For "a\xC3\xA9\0", the bytes 61 and C3 start characters and A9 does not, so the result is 3. A
  // zero at the first byte gives 1, which leaves 0 free to mean none.
  return characters + 1;
}

std::string ZeroBytePlace(const std::string& text) {
  const std::size_t position = ZeroBytePosition(text);
  if (position == 0) return std::string();
  return "holds a NUL character at position " + std::to_string(position);
}
