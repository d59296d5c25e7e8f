/*
 * Converts text to and from comma-separated lower-case hex lists of UTF-16 code units, and bytes
 * to and from lists of byte values. Text leaves through WideToUTF16 and LowerHex. Lists come back
 * through WalkList, which parses each piece with ParseHexPiece and passes the number to a
 * collecting lambda that masks it and decides when to stop.
 */
#include "foundation/hex_lists.hpp"

#include <cstdint>

namespace {

constexpr size_t kMaxTextUnits = 50000;
constexpr size_t kBlobCapacity = 32768;

std::string LowerHex(uint32_t value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // A do-while so that 0 still yields one digit: 0 gives "0", 0x41 gives "41".
  do {
    out.insert(out.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return out;
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads a piece as a base-16 number the way the C library does: leading
// blanks and a sign are taken, reading stops at the first non-digit, and an
// overflow saturates.
uint32_t ParseHexPiece(const std::wstring& piece) {
  size_t i = 0;
  while (i < piece.size() && (piece[i] == L' ' || piece[i] == L'\t')) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == L'+' || piece[i] == L'-')) negative = piece[i++] == L'-';
  // A "0x" prefix is skipped only when a hex digit follows it, so "0x" alone reads as 0 and stops
  // at the 'x'.
  if (i + 1 < piece.size() && piece[i] == L'0' && (piece[i + 1] == L'x' || piece[i + 1] == L'X') &&
      i + 2 < piece.size() && HexValue(piece[i + 2]) >= 0) {
    i += 2;
  }
  uint64_t value = 0;
  for (; i < piece.size() && HexValue(piece[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint64_t>(HexValue(piece[i]));
    // Saturation is checked before the sign is applied, so "-100000000" also gives 0xFFFFFFFF.
    if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  const auto result = static_cast<uint32_t>(value);
  // Negation wraps modulo 2^32: "-ff" gives 0xFFFFFF01.
  return negative ? static_cast<uint32_t>(0u - result) : result;
}

// Walks a list and hands each non-empty piece to take(); take() returns false
// to stop at the next comma.
template <typename Take>
void WalkList(const std::wstring& list, Take take) {
  std::wstring piece;
  for (const wchar_t c : list) {
    if (c != L',') {
      piece += c;
      continue;
    }
    // Empty pieces from ",," or a leading comma are skipped without calling take().
    if (!piece.empty()) {
      const bool go_on = take(ParseHexPiece(piece));
      piece.clear();
      if (!go_on) return;
    }
  }
  if (!piece.empty()) take(ParseHexPiece(piece));
}

}  // namespace

std::u16string WideToUTF16(const std::wstring& text) {
  std::u16string units;
  for (const wchar_t c : text) {
    auto code = static_cast<uint32_t>(c);
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
    if (code > 0x10FFFF) code = 0xFFFD;
    // Example: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D and then 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (code >> 10));
      units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }
  return units;
}

std::wstring UTF16ToWide(const std::u16string& units) {
  std::wstring text;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      text += L'\xFFFD';
    } else {
      text += static_cast<wchar_t>(unit);
    }
  }
  return text;
}

std::string TextToHexList(const std::wstring& text) {
  const std::u16string units = WideToUTF16(text);
  std::string list;
  // The cap counts code units, so a surrogate pair straddling unit 50,000 keeps only its high
  // half.
  for (size_t i = 0; i < units.size() && i < kMaxTextUnits; ++i) {
    if (i > 0) list += ',';
    list += LowerHex(units[i]);
  }
  return list;
}

std::wstring HexListToText(const std::wstring& list) {
  std::u16string units;
  WalkList(list, [&units](uint32_t value) {
    // Only the low 16 bits are kept, so "1f600" becomes unit 0xF600. The unit that brings the
    // count to 50,001 is still kept, and it ends the walk.
    units += static_cast<char16_t>(value & 0xFFFF);
    return units.size() <= kMaxTextUnits;
  });
  // Everything from the first zero unit on is dropped, so "41,0,42" gives "A".
  const size_t zero = units.find(u'\0');
  if (zero != std::u16string::npos) units.resize(zero);
  return UTF16ToWide(units);
}

std::wstring BlobToHexList(const std::vector<unsigned char>& bytes) {
  std::wstring list;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) list += L',';
    for (const char c : LowerHex(bytes[i])) list += static_cast<wchar_t>(c);
  }
  return list;
}

std::vector<unsigned char> HexListToBlob(const std::wstring& list) {
  std::vector<unsigned char> bytes;
  WalkList(list, [&bytes](uint32_t value) {
    // Numbers are masked to their low byte: "1ff" stores 0xFF.
    if (bytes.size() < kBlobCapacity) bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    return bytes.size() <= kBlobCapacity - 2;
  });
  return bytes;
}
