/*
 * Converts whole buffers between UTF-16 and UTF-8, stopping at the first problem with a
 * ConversionResult and the count of units written. EncodeUTF16AsUTF8 joins surrogate pairs, sizes
 * each character with BytesFor and writes it with WriteUTF8. DecodeUTF8ToUTF16 sizes each sequence
 * from its lead byte and checks it with IsLegalUTF8. It then sums the bytes, removes the lead-mark
 * offset and splits values above 0xFFFF into a pair. Both check space before writing, so the
 * target never ends in a partial character.
 */
#include "foundation/unicode_buffers.hpp"

namespace {

constexpr char32_t kHighFirst = 0xD800;
constexpr char32_t kHighLast = 0xDBFF;
constexpr char32_t kLowFirst = 0xDC00;
constexpr char32_t kLowLast = 0xDFFF;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxLegal = 0x10FFFF;

constexpr unsigned char kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
constexpr char32_t kOffsetsFromUTF8[6] = {0x00000000, 0x00003080, 0x000E2080,
                                          0x03C82080, 0xFA082080, 0x82082080};

int TrailingBytesFor(unsigned char lead) {
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  return 5;
}

int BytesFor(char32_t value) {
  if (value < 0x80) return 1;
  if (value < 0x800) return 2;
  if (value < 0x10000) return 3;
  if (value < 0x110000) return 4;
  return 3;  // written as U+FFFD
}

// Writes value as count bytes, last byte first.
void WriteUTF8(char32_t value, int count, char* target) {
  // BytesFor gives 3 bytes for any value past 0x10FFFF, so such a value is written as U+FFFD.
  if (count == 3 && value >= 0x110000) value = kReplacement;
  for (int i = count - 1; i > 0; --i) {
    // OR with 0x80 and then masking with 0xBF leaves the marker 10 followed by the low six bits of
    // the value.
    target[i] = static_cast<char>((value | 0x80) & 0xBF);
    value >>= 6;
  }
  target[0] = static_cast<char>(value | kFirstByteMark[count]);
}

}  // namespace

bool IsLegalUTF8(const unsigned char* source, int length) {
  if (length < 1 || length > 4) return false;
  for (int i = length - 1; i >= 1; --i) {
    if (source[i] < 0x80 || source[i] > 0xBF) return false;
  }
  if (length >= 2) {
    const unsigned char second = source[1];
    switch (source[0]) {
      case 0xE0:
        if (second < 0xA0) return false;
        break;
      case 0xED:
        if (second > 0x9F) return false;
        break;
      case 0xF0:
        if (second < 0x90) return false;
        break;
      case 0xF4:
        if (second > 0x8F) return false;
        break;
      default:
        break;
    }
  }
  // Bytes 0x80 to 0xC1 cannot lead, being continuation bytes or overlong two-byte leads, and
  // neither can any byte above 0xF4.
  return !((source[0] >= 0x80 && source[0] < 0xC2) || source[0] > 0xF4);
}

int EncodeUTF16AsUTF8(const char16_t* source_start, const char16_t* source_end, char* target_start,
                      char* target_end, int flags, std::size_t* written) {
  const char16_t* source = source_start;
  char* target = target_start;
  int result = conversionOK;
  while (source < source_end) {
    char32_t value = *source;
    const char16_t* next = source + 1;
    if (value >= kHighFirst && value <= kHighLast) {
      // A high surrogate as the last unit is not consumed, and written excludes it.
      if (next >= source_end) {
        result = sourceExhausted;
        break;
      }
      const char32_t low = *next;
      if (low >= kLowFirst && low <= kLowLast) {
        // For example, D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = U+1F600.
        value = ((value - kHighFirst) << 10) + (low - kLowFirst) + 0x10000;
        ++next;
      } else if (flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
    } else if (flags == strictConversion && value >= kLowFirst && value <= kLowLast) {
      result = sourceIllegal;
      break;
    }
    const int count = BytesFor(value);
    if (target_end - target < count) {
      result = targetExhausted;
      break;
    }
    WriteUTF8(value, count, target);
    target += count;
    source = next;
  }
  if (written != nullptr) *written = static_cast<std::size_t>(target - target_start);
  return result;
}

int DecodeUTF8ToUTF16(const char* source_start, const char* source_end, char16_t* target_start,
                      char16_t* target_end, int flags, std::size_t* written) {
  const auto* source = reinterpret_cast<const unsigned char*>(source_start);
  const auto* end = reinterpret_cast<const unsigned char*>(source_end);
  char16_t* target = target_start;
  int result = conversionOK;
  while (source < end) {
    const int trailing = TrailingBytesFor(*source);
    // The sequence needs trailing + 1 bytes; fewer remaining means it is cut off at the end of the
    // source.
    if (trailing >= end - source) {
      result = sourceExhausted;
      break;
    }
    // Leads of 0xF8 and above ask for 5 or 6 bytes, which IsLegalUTF8 rejects by length alone.
    if (!IsLegalUTF8(source, trailing + 1)) {
      result = sourceIllegal;
      break;
    }
    char32_t value = 0;
    for (int i = 0; i <= trailing; ++i) value = (value << 6) + source[i];
    // Removes the lead and continuation marks that the summing shifted in: C3 A9 sums to 0x3169,
    // and minus 0x3080 gives U+00E9.
    value -= kOffsetsFromUTF8[trailing];
    if (target >= target_end) {
      result = targetExhausted;
      break;
    }
    if (value > kMaxLegal || (value >= kHighFirst && value <= kLowLast)) {
      if (flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
      value = kReplacement;
    }
    // U+1F600 minus 0x10000 is 0xF600, which gives the pair D83D DE00; both units must fit before
    // either is written.
    if (value > 0xFFFF) {
      if (target + 1 >= target_end) {
        result = targetExhausted;
        break;
      }
      value -= 0x10000;
      *target++ = static_cast<char16_t>((value >> 10) + kHighFirst);
      *target++ = static_cast<char16_t>((value & 0x3FF) + kLowFirst);
    } else {
      *target++ = static_cast<char16_t>(value);
    }
    source += trailing + 1;
  }
  if (written != nullptr) *written = static_cast<std::size_t>(target - target_start);
  return result;
}
