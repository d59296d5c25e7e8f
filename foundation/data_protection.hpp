#pragma once
#include <string>

// Machine- and user-bound protection of a text, returned as a blob hex list
// (see hex_lists.hpp). The entropy must be the same to unprotect.

// Fails for an empty text. The protected data is the UTF-16LE text with its
// terminating zero unit.
bool DPAPIProtect(const std::wstring& text, const std::wstring& entropy, std::wstring& result);

// Fails for an empty list, data protected elsewhere, or data without the
// terminating zero.
bool DPAPIUnprotect(const std::wstring& list, const std::wstring& entropy, std::wstring& result);
