#pragma once
#include <cstdint>
#include <string>

// English texts of the Windows system error codes. A failure of a Linux call
// is not told with them but in the system's own words
// (platform::SystemErrorText); the table serves the program's own error
// codes that carry a Windows text.

// The built-in English text of the code; empty for a code without a row
// (every code of 500 and above).
std::string GetWin32ErrorTextFromTable(uint32_t code);

// The text to print for the code: the built-in table when use_table is set,
// else (or for a code without a row) the system's own message, else a fixed
// text. english_first is kept for callers' symmetry: the table is English.
std::string GetWin32ErrorText(uint32_t code, bool use_table = true, bool english_first = true);
