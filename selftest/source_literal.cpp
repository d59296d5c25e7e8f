/*
 * Renders a text as a C++ literal for the check labels, escaping quotes, backslashes and bytes
 * outside printable ASCII.
 */
#include "selftest/source_literal.hpp"

#include <cctype>
#include <cstdio>

std::string SourceLiteral(const std::string& text) {
  std::string literal = "\"";
  bool after_hex_escape = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A hex escape takes every hex digit after it: split the literal there.
    if (after_hex_escape && std::isxdigit(byte)) literal += "\"\"";
    after_hex_escape = false;
    if (c == '\\' || c == '"') {
      literal += '\\';
      literal += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      literal += escape;
      after_hex_escape = true;
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

std::string SourceBool(bool value) {
  return value ? "true" : "false";
}
