#pragma once
#include <string>

// Secrets kept in the settings store pass through these two routines. Stored
// forms (wide text of printable characters):
//   "XX-" + marker part + "|" + text part   machine-bound (texts of at most 100
//                                           UTF-16 units, machine flag on)
//   upper-case hex                          passphrase only, Windows-1252 text
//   "EFE0E000OO" + upper-case hex           passphrase only, any other text
// An empty text is stored as the empty text.

// What UnprotectString answers for a machine-bound text made elsewhere.
inline constexpr const wchar_t* kOtherMachineText = L"__***diff_machine***__";

std::wstring ProtectString(const std::wstring& text, bool machine);
// The text, the empty text when the stored text cannot be decoded, or
// kOtherMachineText for a machine-bound text this user on this machine cannot open.
std::wstring UnprotectString(const std::wstring& stored);

// The same, for callers that name the standard string forms.
std::wstring ProtectStringW(const std::wstring& text, bool machine);
std::wstring UnprotectStringW(const std::wstring& stored);
