#include "s3client/xml_escaping.hpp"

namespace {

// The reference that stands for the character in the text, or null when it
// is written as it is.
const char* Reference(char c, bool attribute) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\r':
      return "&#13;";
    case '"':
      return attribute ? "&quot;" : nullptr;
    case '\t':
      return attribute ? "&#9;" : nullptr;
    case '\n':
      return attribute ? "&#10;" : nullptr;
    default:
      return nullptr;
  }
}

std::string Escaped(const std::string& text, bool attribute) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const char* reference = Reference(c, attribute);
    if (reference != nullptr) {
      out += reference;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string XmlEscapedText(const std::string& text) {
  return Escaped(text, false);
}

std::string XmlEscapedAttributeValue(const std::string& text) {
  return Escaped(text, true);
}
