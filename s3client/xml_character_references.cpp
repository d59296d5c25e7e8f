/*
 * Finds numeric character references and raw U+FFFE/U+FFFF bytes that the strict parser refuses,
 * and rewrites them without moving any byte. The rewriting goes into a copy made only on the first
 * change. ReferenceEnd and CharacterReferenceCode locate and decode one reference.
 * ParserReadableText runs the reference pass, then the raw-byte pass. Both passes scan the
 * original text and write into the same copy.
 */
#include "s3client/xml_character_references.hpp"

#include <cstring>

namespace {

// What a reference must name for the parser to take it.
bool ParserRefuses(uint32_t code) {
  // Tab, LF and CR are the only code points below 0x20 that pass here.
  const bool control = code < 0x20 && code != '\t' && code != '\n' && code != '\r';
  return control || code == 0xFFFE || code == 0xFFFF;
}

// The reference's digits become a blank's, padded with zeros to the same
// length.
void BlankReference(std::string& copy, std::size_t amp, std::size_t semi) {
  const bool hex = copy[amp + 2] == 'x';
  const std::size_t first = amp + (hex ? 3 : 2);
  // A one-digit body becomes "9" (tab); longer ones become a space. For example, "&#x1b;" becomes
  // "&#x20;", "&#27;" becomes "&#32;" and "&#x001b;" becomes "&#x0020;".
  const std::string_view blank = semi - first == 1 ? "9" : hex ? "20" : "32";
  copy.replace(first, semi - first,
               std::string(semi - first - blank.size(), '0') + std::string(blank));
}

void BlankRefusedReferences(std::string_view xml, std::string& copy, bool& changed) {
  for (std::size_t amp = xml.find("&#"); amp != std::string_view::npos;
       amp = xml.find("&#", amp + 2)) {
    const std::size_t semi = ReferenceEnd(xml, amp);
    if (semi == std::string_view::npos) continue;
    uint32_t code = 0;
    if (!CharacterReferenceCode(xml.substr(amp + 1, semi - amp - 1), code)) continue;
    if (!ParserRefuses(code)) continue;
    // The copy is taken at the first change. Every replacement keeps its length, so offsets found
    // in xml still index copy.
    if (!changed) copy.assign(xml);
    changed = true;
    BlankReference(copy, amp, semi);
  }
}

// U+FFFE and U+FFFF are EF BF BE and EF BF BF; U+FFFD is EF BF BD.
void ReplaceRawNonCharacters(std::string_view xml, std::string& copy, bool& changed,
                             bool& raw_changed) {
  const char* data = xml.data();
  for (const char* at = static_cast<const char*>(std::memchr(data, '\xEF', xml.size()));
       at != nullptr;
       at = static_cast<const char*>(std::memchr(at + 1, '\xEF', xml.size() - (at + 1 - data)))) {
    const std::size_t i = static_cast<std::size_t>(at - data);
    if (i + 2 >= xml.size() || xml[i + 1] != '\xBF') continue;
    if (xml[i + 2] != '\xBE' && xml[i + 2] != '\xBF') continue;
    if (!changed) copy.assign(xml);
    changed = true;
    raw_changed = true;
    copy[i + 2] = '\xBD';
  }
}

}  // namespace

std::size_t ReferenceEnd(std::string_view text, std::size_t amp) {
  constexpr std::size_t kLongest = 12;  // "&#x" and eight digits, ";"
  const std::size_t length = text.substr(amp, kLongest + 1).find(';');
  return length == std::string_view::npos ? std::string_view::npos : amp + length;
}

bool CharacterReferenceCode(std::string_view body, uint32_t& code) {
  if (body.size() < 2 || body[0] != '#') return false;
  const bool hex = body[1] == 'x';
  const std::size_t start = hex ? 2 : 1;
  // At most eight digits keeps code within 32 bits: eight hex digits fit exactly, and eight
  // decimal digits reach 99,999,999 at most. A body with no digits after "#" or "#x" fails.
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
    // E.g. "#xE9": 14*16 + 9 = 233, the same as "#233".
    code = code * (hex ? 16 : 10) + digit;
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code != 0 && code <= 0x10FFFF && !surrogate;
}

std::string_view ParserReadableText(std::string_view xml, std::string& copy, bool& raw_changed) {
  bool changed = false;
  raw_changed = false;
  BlankRefusedReferences(xml, copy, changed);
  ReplaceRawNonCharacters(xml, copy, changed, raw_changed);
  // With no change the caller's own view comes back and copy is left untouched.
  return changed ? std::string_view(copy) : xml;
}
