#pragma once
#include <cstdint>
#include <string>

// Single values of the current user's settings store, read and written
// without the registry wrapper classes (the command shortcuts keep their
// texts this way). The sub-key is a registry-style path such as
// "Software\Corvantis\mem". Failures leave the output unchanged.

// Reads a value as text: a string value up to its first null character.
bool ReadRegStringHKCU(const std::wstring& sub_key, const std::wstring& value_name,
                       std::wstring& text);

// Reads a 32-bit number (a DWORD value, or a binary value of at most 4 bytes).
bool ReadRegDwordHKCU(const std::wstring& sub_key, const std::wstring& value_name,
                      uint32_t& number);

// Creates the key when missing and writes the text as a string value.
bool WriteRegStringHKCU(const std::wstring& sub_key, const std::wstring& value_name,
                        const std::wstring& text);
