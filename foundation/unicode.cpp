/*
 * Converts between UTF-8 and wide text one character at a time: ReadUTF8Sequence decodes one
 * sequence using the lead-length and second-byte checks, and UTF8ToWide advances by the length it
 * reports. AppendUTF8 writes the bytes for each wide unit in WideToUTF8, and bad input in either
 * direction becomes U+FFFD.
 */
#include "foundation/unicode.hpp"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // Leads 0xC0 and 0xC1 are left out because they can only start overlong forms of values below
  // 0x80; leads above 0xF4 would exceed 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool SecondByteValid(unsigned char lead, unsigned char second) {
  // Narrowed ranges reject overlong forms (0xE0, 0xF0), surrogates (0xED) and values past 0x10FFFF
  // (0xF4).
  if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;
  if (lead == 0xED) return second >= 0x80 && second <= 0x9F;
  if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
  if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
  return second >= 0x80 && second <= 0xBF;
}

}  // namespace

void AppendUTF8(std::string& out, char32_t value) {
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = kReplacement;
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

UTF8Sequence ReadUTF8Sequence(const std::string& text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const int length = SequenceLength(lead);
  if (length == 1) return {1, lead, true};
  if (length == 0 || pos + 1 >= text.size() ||
      !SecondByteValid(lead, static_cast<unsigned char>(text[pos + 1]))) {
    return {};
  }
  // Keeps the lead's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
  char32_t result = lead & (0xFF >> (length + 1));
  for (int i = 1; i < length; ++i) {
    // A cut-off or broken sequence reports the i bytes already accepted, so the reader skips them
    // together and resumes at the offending byte.
    if (pos + i >= text.size()) return {static_cast<size_t>(i), 0, false};
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if ((byte & 0xC0) != 0x80) return {static_cast<size_t>(i), 0, false};
    result = (result << 6) | (byte & 0x3F);
  }
  return {static_cast<size_t>(length), result, true};
}

std::wstring UTF8ToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const UTF8Sequence sequence = ReadUTF8Sequence(text, pos);
    pos += sequence.length;
    out += static_cast<wchar_t>(sequence.valid ? sequence.value : kReplacement);
  }
  return out;
}

std::string WideToUTF8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t unit : text) AppendUTF8(out, static_cast<char32_t>(unit));
  return out;
}
