/*
 * Both entry points share Escaped, which returns the input unchanged when every byte is printable
 * ASCII (plus LF and tab in document mode). Otherwise Escaped walks the text sequence by sequence
 * with ReadUTF8Sequence, escaping ill-formed bytes, C0 controls, DEL and C1 controls, keeping
 * layout characters where asked, and copying everything else byte for byte.
 */
#include "foundation/display_text.hpp"

#include <algorithm>
#include <cstdio>

#include "foundation/unicode.hpp"

namespace {

// A lone CR is not treated as layout and is escaped as "\x0d", while a CR followed by LF keeps its
// place.
bool IsLayoutControl(const std::string& text, size_t pos) {
  const char c = text[pos];
  if (c == '\n' || c == '\t') return true;
  return c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
}

// True when every byte is printable ASCII: the text is shown as it is.
bool AllPlainAscii(const std::string& text, bool keep_layout) {
  // CR is left out of the quick test, so any text holding one goes through the full walk, where a
  // lone CR gets escaped.
  return std::all_of(text.begin(), text.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return true;
    return keep_layout && (c == '\n' || c == '\t');
  });
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof(escape), format, value);
  out += escape;
}

std::string Escaped(const std::string& text, bool keep_layout) {
  if (AllPlainAscii(text, keep_layout)) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t pos = 0; pos < text.size();) {
    const UTF8Sequence sequence = ReadUTF8Sequence(text, pos);
    if (!sequence.valid) {
      // Each byte that ReadUTF8Sequence counts in the ill-formed sequence gets its own escape.
      for (size_t i = 0; i < sequence.length; ++i) {
        AppendEscape(out, "\\x%02x", static_cast<unsigned char>(text[pos + i]));
      }
    } else if (keep_layout && IsLayoutControl(text, pos)) {
      out += text[pos];
    } else if (sequence.value < 0x20 || sequence.value == 0x7F) {
      AppendEscape(out, "\\x%02x", static_cast<unsigned>(sequence.value));
    } else if (sequence.value >= 0x80 && sequence.value <= 0x9F) {
      AppendEscape(out, "\\u%04x", static_cast<unsigned>(sequence.value));
    } else {
      out.append(text, pos, sequence.length);
    }
    pos += sequence.length;
  }
  return out;
}

}  // namespace

std::string DisplayText(const std::string& text) {
  return Escaped(text, false);
}

std::string DisplayDocument(const std::string& text) {
  return Escaped(text, true);
}
