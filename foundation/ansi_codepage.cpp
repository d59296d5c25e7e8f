/*
 * Converts between wide text and single-byte Windows-1252 text by first collecting code points and
 * then mapping each one to a byte. The wchar_t form takes each unit as a code point, while the
 * UTF-16 form joins surrogate pairs first. Code points below 0x80 and from 0xA0 to 0xFF equal
 * their byte, and the 32 bytes 0x80-0x9F are looked up in kHighControls in both directions. Before
 * that mapping, a base letter followed by a combining mark is looked up in kComposites and written
 * as one precomposed byte. Both directions stop at the first zero unit or byte.
 */
#include "foundation/ansi_codepage.hpp"

#include <array>
#include <vector>

namespace {

// Characters of the bytes 80 to 9F. Bytes that Windows-1252 leaves unassigned
// stand for the C1 control of the same value, as Windows maps them.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One precomposed letter: the base code point, the combining mark that follows it, and the single
// code page byte the pair becomes.
struct Composite {
  char32_t base;
  char32_t mark;
  unsigned char ansi;
};

constexpr char32_t kGrave = 0x0300, kAcute = 0x0301, kCircumflex = 0x0302, kTilde = 0x0303,
                   kDiaeresis = 0x0308, kRing = 0x030A, kCaron = 0x030C, kCedilla = 0x0327;

// The letters of the code page that a base letter and one combining mark make.
constexpr Composite kComposites[] = {
    {'A', kGrave, 0xC0},      {'A', kAcute, 0xC1},      {'A', kCircumflex, 0xC2},
    {'A', kTilde, 0xC3},      {'A', kDiaeresis, 0xC4},  {'A', kRing, 0xC5},
    {'C', kCedilla, 0xC7},    {'E', kGrave, 0xC8},      {'E', kAcute, 0xC9},
    {'E', kCircumflex, 0xCA}, {'E', kDiaeresis, 0xCB},  {'I', kGrave, 0xCC},
    {'I', kAcute, 0xCD},      {'I', kCircumflex, 0xCE}, {'I', kDiaeresis, 0xCF},
    {'N', kTilde, 0xD1},      {'O', kGrave, 0xD2},      {'O', kAcute, 0xD3},
    {'O', kCircumflex, 0xD4}, {'O', kTilde, 0xD5},      {'O', kDiaeresis, 0xD6},
    {'U', kGrave, 0xD9},      {'U', kAcute, 0xDA},      {'U', kCircumflex, 0xDB},
    {'U', kDiaeresis, 0xDC},  {'Y', kAcute, 0xDD},      {'a', kGrave, 0xE0},
    {'a', kAcute, 0xE1},      {'a', kCircumflex, 0xE2}, {'a', kTilde, 0xE3},
    {'a', kDiaeresis, 0xE4},  {'a', kRing, 0xE5},       {'c', kCedilla, 0xE7},
    {'e', kGrave, 0xE8},      {'e', kAcute, 0xE9},      {'e', kCircumflex, 0xEA},
    {'e', kDiaeresis, 0xEB},  {'i', kGrave, 0xEC},      {'i', kAcute, 0xED},
    {'i', kCircumflex, 0xEE}, {'i', kDiaeresis, 0xEF},  {'n', kTilde, 0xF1},
    {'o', kGrave, 0xF2},      {'o', kAcute, 0xF3},      {'o', kCircumflex, 0xF4},
    {'o', kTilde, 0xF5},      {'o', kDiaeresis, 0xF6},  {'u', kGrave, 0xF9},
    {'u', kAcute, 0xFA},      {'u', kCircumflex, 0xFB}, {'u', kDiaeresis, 0xFC},
    {'y', kAcute, 0xFD},      {'y', kDiaeresis, 0xFF},  {'Y', kDiaeresis, 0x9F},
    {'S', kCaron, 0x8A},      {'s', kCaron, 0x9A},      {'Z', kCaron, 0x8E},
    {'z', kCaron, 0x9E},
};

constexpr char kDefaultChar = '?';

// The whole combining block U+0300-U+036F triggers a lookup, so a mark outside the table's eight
// only makes Composed fail, and both points are then mapped on their own.
bool IsCombiningMark(char32_t value) {
  return value >= 0x0300 && value <= 0x036F;
}

// A linear search over the table. The byte is returned as 0-255, which leaves -1 free to mean that
// no entry matches.
int Composed(char32_t base, char32_t mark) {
  for (const Composite& entry : kComposites) {
    if (entry.base == base && entry.mark == mark) return entry.ansi;
  }
  return -1;
}

char ToAnsi(char32_t value) {
  // These ranges are where Windows-1252 agrees with Latin-1, so the point is its own byte. Any
  // other point is searched in kHighControls, where index i stands for byte 0x80 + i. Points above
  // 0xFFFF, lone surrogates and most combining marks fall through to '?'.
  if (value < 0x80 || (value >= 0xA0 && value <= 0xFF)) return static_cast<char>(value);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == value) return static_cast<char>(0x80 + i);
  }
  return kDefaultChar;
}

std::string CodePointsToAnsi(const std::vector<char32_t>& points) {
  std::string out;
  out.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Only the very next point is examined. For example, 'e' followed by U+0301 gives the single
    // byte 0xE9, and i skips the mark. 'x' followed by U+0301 has no entry, so it gives 'x' and
    // then '?'.
    if (i + 1 < points.size() && IsCombiningMark(points[i + 1])) {
      const int composed = Composed(points[i], points[i + 1]);
      if (composed >= 0) {
        out += static_cast<char>(composed);
        ++i;
        continue;
      }
    }
    out += ToAnsi(points[i]);
  }
  return out;
}

}  // namespace

std::string WideToAnsi(const std::wstring& text) {
  std::vector<char32_t> points;
  for (wchar_t unit : text) {
    if (unit == 0) break;
    // With a 16-bit wchar_t, a surrogate pair arrives here as two separate points, and each of
    // them becomes '?'.
    points.push_back(static_cast<char32_t>(unit));
  }
  return CodePointsToAnsi(points);
}

std::string WideToAnsi(const std::u16string& text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
    char32_t value = text[i];
    const bool high = value >= 0xD800 && value <= 0xDBFF;
    // A high surrogate is joined only when a low one follows. For example, D83D DE00 gives (0x3D
    // << 10) + 0x200 + 0x10000 = 0x1F600, which is outside the code page and becomes '?'. An
    // unpaired surrogate stays a point of its own.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      value = ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00) + 0x10000;
      ++i;
    }
    points.push_back(value);
  }
  return CodePointsToAnsi(points);
}

std::wstring AnsiToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) break;
    // The inverse of ToAnsi. Precomposed bytes come back as precomposed characters and are never
    // split into a letter and a mark.
    const char32_t value = (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : byte;
    out += static_cast<wchar_t>(value);
  }
  return out;
}
