#pragma once
#include <string>

// Text inside the program is UTF-8 in std::string. Wide text (std::wstring,
// UTF-32 here) is used where characters must be counted, folded or matched by
// regular expressions.

// The wide form of a UTF-8 text; ill-formed bytes become U+FFFD.
std::wstring UTF8ToWide(const std::string& text);

// The UTF-8 form of a wide text; values that are no Unicode scalar become U+FFFD.
std::string WideToUTF8(const std::wstring& text);
