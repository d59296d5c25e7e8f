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

// Prints to standard output / standard error. Standard output is buffered
// (by line on a terminal); standard error is written at once, after what
// standard output still holds.
void ConsolePrintf(const char* format, ...);
void ConsoleErrPrintf(const char* format, ...);

// Writes out what standard output holds: at the end of a block of lines
// that someone may be waiting for in a file or pipe, and before another
// program or writer shares the output.
void FlushConsole();

// The same from a crash handler, where the C library's locks and
// allocations are out of bounds: writes the buffered bytes with write(2).
// Only for a process that is about to end.
void WritePendingConsoleOutput();

// Shows text at the terminal when standard output goes elsewhere (the file
// of -tofile, a shell redirection) while standard error still reaches the
// terminal; does nothing otherwise. For a question that must be seen to be
// answered.
void EchoAtTerminalIfRedirected(const std::string& text);

}  // namespace platform
