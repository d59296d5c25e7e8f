#pragma once
#include <string>

// The "ANSI code page" of the program is Windows-1252 on every system, so
// that texts protected on one machine read the same on another.

// The Windows-1252 form of a wide text (up to its first zero). A letter
// followed by a combining mark becomes the precomposed letter where the code
// page has one; every character the code page lacks becomes "?".
std::string WideToAnsi(const std::wstring& text);
std::string WideToAnsi(const std::u16string& text);

// The wide form of a Windows-1252 text (up to its first zero).
std::wstring AnsiToWide(const std::string& text);
