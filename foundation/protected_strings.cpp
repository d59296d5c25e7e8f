#include "foundation/protected_strings.hpp"

#include "foundation/ansi_codepage.hpp"
#include "foundation/data_protection.hpp"
#include "foundation/hex_lists.hpp"
#include "foundation/passphrase_cipher.hpp"
#include "foundation/unicode.hpp"

namespace {

constexpr const wchar_t* kMachineTag = L"XX-";
constexpr const wchar_t* kUnicodeTag = L"EFE0E000OO";
constexpr size_t kMaxMachineUnits = 100;
// Protected with every machine-bound text, so that a copy read elsewhere is
// recognised before its text part is tried.
constexpr const wchar_t* kMachineMarker = L"CorvantisMachine";

std::wstring Entropy() {
  return UTF8ToWide(GetProtectionPassphrase());
}

// The hex list of a blob hex list, encrypted under the passphrase.
std::wstring EncryptBlobList(const std::wstring& blob_list) {
  return EncryptWithPassphrase(TextToHexList(blob_list), GetProtectionPassphrase());
}

std::wstring DecryptBlobList(const std::wstring& part) {
  std::string list;
  if (!DecryptBytesWithPassphrase(part, GetProtectionPassphrase(), list)) return {};
  return HexListToText(UTF8ToWide(list));
}

bool ProtectForMachine(const std::wstring& text, std::wstring& stored) {
  std::wstring marker_blob;
  std::wstring text_blob;
  if (!DPAPIProtect(kMachineMarker, Entropy(), marker_blob)) return false;
  if (!DPAPIProtect(text, Entropy(), text_blob)) return false;
  stored = kMachineTag + EncryptBlobList(marker_blob) + L"|" + EncryptBlobList(text_blob);
  return true;
}

std::wstring UnprotectMachineForm(const std::wstring& rest) {
  const size_t bar = rest.find(L'|');
  if (bar == std::wstring::npos || bar < 2) return {};
  std::wstring marker;
  if (!DPAPIUnprotect(DecryptBlobList(rest.substr(0, bar)), Entropy(), marker) ||
      marker != kMachineMarker) {
    return kOtherMachineText;
  }
  std::wstring text;
  if (!DPAPIUnprotect(DecryptBlobList(rest.substr(bar + 1)), Entropy(), text)) return {};
  return text;
}

}  // namespace

std::wstring ProtectString(const std::wstring& text, bool machine) {
  const std::string ansi = WideToAnsi(text);
  std::wstring stored;
  if (machine && WideToUTF16(text).size() <= kMaxMachineUnits && ProtectForMachine(text, stored)) {
    return stored;
  }
  if (text.empty()) return {};
  // The code page form only when it reads back as the very same text: it
  // composes a letter and a combining mark into one character, which would
  // hand back a different secret than the one stored.
  if (ansi.find('?') == std::string::npos && AnsiToWide(ansi) == text) {
    return EncryptWithPassphrase(ansi, GetProtectionPassphrase());
  }
  return kUnicodeTag + EncryptWithPassphrase(TextToHexList(text), GetProtectionPassphrase());
}

std::wstring UnprotectString(const std::wstring& stored) {
  const std::wstring unicode_tag = kUnicodeTag;
  const std::wstring machine_tag = kMachineTag;
  if (stored.compare(0, unicode_tag.size(), unicode_tag) == 0) {
    std::string list;
    if (!DecryptBytesWithPassphrase(stored.substr(unicode_tag.size()), GetProtectionPassphrase(),
                                    list)) {
      return {};
    }
    return HexListToText(UTF8ToWide(list));
  }
  if (stored.compare(0, machine_tag.size(), machine_tag) == 0) {
    return UnprotectMachineForm(stored.substr(machine_tag.size()));
  }
  if (stored.empty()) return {};
  return DecryptWithPassphrase(stored, GetProtectionPassphrase());
}

std::wstring ProtectStringW(const std::wstring& text, bool machine) {
  return ProtectString(text, machine);
}

std::wstring UnprotectStringW(const std::wstring& stored) {
  return UnprotectString(stored);
}
