/*
 * Converts a wide text to UTF-16LE bytes with a terminating zero unit, seals them with
 * platform::MachineProtect, and stores the sealed bytes as a hex list. Unprotecting reverses these
 * steps and requires the zero unit at the end. The entropy is converted without a terminator in
 * both directions, so it must match exactly.
 */
#include "foundation/data_protection.hpp"

#include "foundation/hex_lists.hpp"
#include "platform/machine_protection.hpp"

namespace {

platform::Bytes UTF16Bytes(const std::wstring& text, bool with_terminator) {
  platform::Bytes bytes;
  std::u16string units = WideToUTF16(text);
  if (with_terminator) units += u'\0';
  for (const char16_t unit : units) {
    // Low byte first makes the bytes little-endian on every system.
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return bytes;
}

}  // namespace

bool DPAPIProtect(const std::wstring& text, const std::wstring& entropy, std::wstring& result) {
  if (text.empty()) return false;
  platform::Bytes sealed;
  if (!platform::MachineProtect(UTF16Bytes(text, true), UTF16Bytes(entropy, false), sealed)) {
    return false;
  }
  result = BlobToHexList(sealed);
  return true;
}

bool DPAPIUnprotect(const std::wstring& list, const std::wstring& entropy, std::wstring& result) {
  if (list.empty()) return false;
  platform::Bytes plain;
  if (!platform::MachineUnprotect(HexListToBlob(list), UTF16Bytes(entropy, false), plain)) {
    return false;
  }
  if (plain.size() < 2 || plain.back() != 0) return false;
  std::u16string units;
  // Reading stops at the first zero unit, and a trailing odd byte is never read.
  for (size_t i = 0; i + 1 < plain.size(); i += 2) {
    const auto unit = static_cast<char16_t>(plain[i] | (plain[i + 1] << 8));
    if (unit == 0) break;
    units += unit;
  }
  result = UTF16ToWide(units);
  return true;
}
