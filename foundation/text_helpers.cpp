#include "foundation/text_helpers.hpp"

std::string RightString(const std::string& text, std::size_t n) {
  if (text.size() <= n) return text;
  return text.substr(text.size() - n);
}
