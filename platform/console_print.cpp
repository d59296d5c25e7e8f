#include "platform/console_print.hpp"

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace platform {

std::string NarrowFormat(const char* format) {
  std::string out;
  for (const char* p = format; *p != '\0'; ++p) {
    out += *p;
    if (*p != '%') continue;
    // Copy flags, width and precision, then map the conversion.
    ++p;
    while (*p != '\0' && std::string("-+ #0123456789.*").find(*p) != std::string::npos) {
      out += *p++;
    }
    if (*p == '\0') break;
    out += (*p == 'S') ? 's' : *p;
  }
  return out;
}

std::string FormatTextV(const char* format, va_list args) {
  const std::string narrow = NarrowFormat(format);
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, narrow.c_str(), copy);
  va_end(copy);
  if (needed <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), narrow.c_str(), args);
  return std::string(buffer.data(), static_cast<size_t>(needed));
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  return text;
}

// Standard output keeps the C library's buffer (std::cout writes through to
// it, in order): a terminal gets each line as it ends, a file or pipe gets
// whole blocks. Whatever goes elsewhere first empties it.
void ConsolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatTextV(format, args);
  va_end(args);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void ConsoleErrPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatTextV(format, args);
  va_end(args);
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void FlushConsole() {
  std::fflush(stdout);
}

void WritePendingConsoleOutput() {
  // The C library's own fields of the buffer: no lock, no allocation.
  char* const start = stdout->_IO_write_base;
  char* const end = stdout->_IO_write_ptr;
  if (start == nullptr || end <= start) return;
  const char* next = start;
  while (next < end) {
    const ssize_t written = write(STDOUT_FILENO, next, static_cast<size_t>(end - next));
    if (written <= 0) break;
    next += written;
  }
  stdout->_IO_write_ptr = start;
}

void EchoAtTerminalIfRedirected(const std::string& text) {
  if (isatty(STDOUT_FILENO) == 1 || isatty(STDERR_FILENO) != 1) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
