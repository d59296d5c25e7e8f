#pragma once
#include <string>

// Console text colours are kept as the attribute numbers the program has always
// used (7 normal, 10 bright green, 12 bright red, 14 bright yellow, ...). They
// become ANSI sequences, written only to a terminal and only without NO_COLOR.
namespace platform {

inline constexpr int kColorWhite = 7;
inline constexpr int kColorBrightGreen = 10;
inline constexpr int kColorBrightRed = 12;
inline constexpr int kColorBrightYellow = 14;

// The ANSI SGR sequence for a console attribute (foreground bits 0-3,
// background bits 4-7). Attribute 7 is the terminal's default colours.
std::string AnsiSequenceForAttribute(int attribute);

// True when standard output is a terminal and NO_COLOR is unset.
bool StdoutWantsColor();

// Switches the colour of standard output (flushing what was written before).
void SetConsoleColor(int attribute);

}  // namespace platform
