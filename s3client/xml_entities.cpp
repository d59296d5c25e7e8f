/*
 * Replaces the five named references and character references in a text with the characters they
 * stand for. An "&" that starts no reference it knows is kept as it is, and the scan goes on after
 * it.
 */
#include <cstdint>
#include <string>

#include "foundation/unicode.hpp"
#include "s3client/xml_character_references.hpp"
#include "s3client/xml_replies.hpp"

namespace {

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
  if (!CharacterReferenceCode(body, code)) return false;
  AppendUTF8(out, code);
  return true;
}

}  // namespace

std::string DecodeXMLEntities(const std::string& text) {
  // A text with no "&" is returned unchanged, without a scan.
  if (text.find('&') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string::npos) break;
    out.append(text, i, amp - i);
    const std::size_t semi = ReferenceEnd(text, amp);
    // When no end is found or the body is not known, the "&" is kept and only it is skipped; the
    // body after it is copied by a later step.
    if (semi == std::string::npos || !Replacement(text.substr(amp + 1, semi - amp - 1), out)) {
      out.push_back('&');
      i = amp + 1;
      continue;
    }
    // The scan resumes past the ";", so what a reference turned into is never read again:
    // "&amp;lt;" gives "&lt;", not "<".
    i = semi + 1;
  }
  out.append(text, i, std::string::npos);
  return out;
}
