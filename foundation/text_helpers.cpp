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
