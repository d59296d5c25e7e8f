#pragma once
#include <cstdarg>
#include <string>

// The one printf-style writer of the program. Text is UTF-8 throughout; "%S"
// takes a narrow UTF-8 text, as the wide print of the original console did.
namespace platform {

// Rewrites "%S" (and "%ls"-free variants such as "%-10S") into "%s".
std::string NarrowFormat(const char* format);

std::string FormatText(const char* format, ...);
std::string FormatTextV(const char* format, va_list args);

// Prints to standard output / standard error.
void ConsolePrintf(const char* format, ...);
void ConsoleErrPrintf(const char* format, ...);

}  // namespace platform
