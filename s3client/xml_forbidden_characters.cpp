/*
 * Names what no XML document may hold at a place of a reply's text, either a character or bytes
 * that are not UTF-8, for a fault's detail. It also finds U+FFFE and U+FFFF written as raw bytes
 * in a text.
 */
#include "s3client/xml_forbidden_characters.hpp"

#include <cstdio>

#include "foundation/unicode.hpp"

namespace {

std::string CodePointName(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

std::string ByteNames(std::string_view bytes) {
  std::string names;
  for (const char byte : bytes) {
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(byte)));
    names += (names.empty() ? "" : " ") + std::string(name);
  }
  return names;
}

}  // namespace

ReplyFault CharacterFaultAt(std::string_view xml, std::size_t at, std::string& detail) {
  if (at >= xml.size()) return ReplyFault::kNone;
  // At most four bytes are copied, the most one UTF-8 sequence takes; near the end of the text
  // there are fewer.
  const std::string bytes(xml.substr(at, 4));
  const UTF8Sequence sequence = ReadUTF8Sequence(bytes, 0);
  if (!sequence.valid) {
    // Only the bytes the sequence reader took for the bad sequence are named, not the ones after
    // them.
    detail = ByteNames(std::string_view(bytes).substr(0, sequence.length));
    return ReplyFault::kNotUtf8;
  }
  const char32_t code = sequence.value;
  const bool control = code < 0x20 && code != '\t' && code != '\n' && code != '\r';
  if (!control && code != 0xFFFE && code != 0xFFFF) return ReplyFault::kNone;
  detail = CodePointName(code);
  return ReplyFault::kForbiddenCharacter;
}

bool HoldsRawNonCharacter(std::string_view text, std::string& detail) {
  // The search moves on one byte past each "\xEF\xBF", so a pair followed by another byte does not
  // hide a later one.
  for (std::size_t at = text.find("\xEF\xBF"); at != std::string_view::npos;
       at = text.find("\xEF\xBF", at + 1)) {
    if (at + 2 < text.size() && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF')) {
      detail = CodePointName(text[at + 2] == '\xBE' ? 0xFFFE : 0xFFFF);
      return true;
    }
  }
  return false;
}
