#include "foundation/text_helpers.hpp"

std::string RightString(const std::string& text, std::size_t n) {
  if (text.size() <= n) return text;
  return text.substr(text.size() - n);
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string ShowZeroBytes(const std::string& text) {
  if (text.find('\0') == std::string::npos) return text;
  std::string shown;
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
