#include "shell/c_numbers.hpp"

#include "foundation/unicode.hpp"

namespace {

int DigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'z') return c - L'a' + 10;
  if (c >= L'A' && c <= L'Z') return c - L'A' + 10;
  return 99;
}

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

struct Reading {
  bool negative = false;
  bool overflow = false;
  uint64_t magnitude = 0;  // capped just above the 32-bit range
};

Reading ReadNumber(const std::wstring& text, int base) {
  Reading reading;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) reading.negative = text[i++] == L'-';
  const bool hex_prefix = i + 2 < text.size() && text[i] == L'0' &&
                          (text[i + 1] == L'x' || text[i + 1] == L'X') &&
                          DigitValue(text[i + 2]) < 16;
  if (base == 0) base = hex_prefix ? 16 : (i < text.size() && text[i] == L'0') ? 8 : 10;
  if (base == 16 && hex_prefix) i += 2;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    reading.magnitude = reading.magnitude * static_cast<uint64_t>(base) +
                        static_cast<uint64_t>(DigitValue(text[i]));
    if (reading.magnitude > 0xFFFFFFFFull) {
      reading.overflow = true;
      reading.magnitude = 0x100000000ull;
    }
  }
  return reading;
}

}  // namespace

int32_t ParseLong32(const std::wstring& text, int base) {
  const Reading reading = ReadNumber(text, base);
  if (reading.negative) {
    return (reading.magnitude >= 0x80000000ull) ? INT32_MIN
                                                : -static_cast<int32_t>(reading.magnitude);
  }
  return (reading.magnitude > 0x7FFFFFFFull) ? INT32_MAX : static_cast<int32_t>(reading.magnitude);
}

int32_t ParseLong32(const std::string& text, int base) {
  return ParseLong32(UTF8ToWide(text), base);
}

uint32_t ParseULong32(const std::wstring& text, int base) {
  const Reading reading = ReadNumber(text, base);
  if (reading.overflow) return UINT32_MAX;
  const auto value = static_cast<uint32_t>(reading.magnitude);
  return reading.negative ? 0u - value : value;
}
