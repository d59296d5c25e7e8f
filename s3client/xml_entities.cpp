#include <cstdint>
#include <string>

#include "s3client/xml_replies.hpp"

namespace {

void AppendUTF8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The code point of a character reference body ("#233", "#xE9"); false when
// it is malformed or names no character XML allows.
bool ReferenceCode(const std::string& body, uint32_t& code) {
  if (body.size() < 2 || body[0] != '#') return false;
  const bool hex = body[1] == 'x';
  const std::size_t start = hex ? 2 : 1;
  if (start >= body.size() || body.size() - start > 8) return false;
  code = 0;
  for (std::size_t i = start; i < body.size(); ++i) {
    const char c = body[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    code = code * (hex ? 16 : 10) + digit;
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code != 0 && code <= 0x10FFFF && !surrogate;
}

// The replacement of one reference body (between "&" and ";"), or false.
bool Replacement(const std::string& body, std::string& out) {
  static const struct {
    const char* name;
    char character;
  } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& named : kNamed) {
    if (body == named.name) {
      out.push_back(named.character);
      return true;
    }
  }
  uint32_t code = 0;
  if (!ReferenceCode(body, code)) return false;
  AppendUTF8(out, code);
  return true;
}

}  // namespace

std::string DecodeXMLEntities(const std::string& text) {
  if (text.find('&') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string::npos) break;
    out.append(text, i, amp - i);
    const std::size_t semi = text.find(';', amp + 1);
    // References are short; a far ";" belongs to something else.
    if (semi == std::string::npos || semi - amp > 12 ||
        !Replacement(text.substr(amp + 1, semi - amp - 1), out)) {
      out.push_back('&');
      i = amp + 1;
      continue;
    }
    i = semi + 1;
  }
  out.append(text, i, std::string::npos);
  return out;
}
