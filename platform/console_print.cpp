#include "platform/console_print.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>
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

void ConsolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatTextV(format, args);
  va_end(args);
  std::cout.flush();
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void ConsoleErrPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatTextV(format, args);
  va_end(args);
  std::cout.flush();
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void EchoAtTerminalIfRedirected(const std::string& text) {
  if (isatty(STDOUT_FILENO) == 1 || isatty(STDERR_FILENO) != 1) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
