#include "platform/console_color.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Console colour bits are blue=1, green=2, red=4; ANSI numbers them red=1,
// green=2, blue=4.
int AnsiColorIndex(int console_bits) {
  return ((console_bits & 1) << 2) | (console_bits & 2) | ((console_bits & 4) >> 2);
}

}  // namespace

std::string AnsiSequenceForAttribute(int attribute) {
  if (attribute == kColorWhite) return "\x1b[0m";
  const int fg = attribute & 0xF;
  const int bg = (attribute >> 4) & 0xF;
  std::string seq = "\x1b[0;";
  seq += std::to_string(((fg & 8) ? 90 : 30) + AnsiColorIndex(fg));
  if (bg != 0) {
    seq += ";";
    seq += std::to_string(((bg & 8) ? 100 : 40) + AnsiColorIndex(bg));
  }
  seq += "m";
  return seq;
}

bool StdoutWantsColor() {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && no_color[0] != '\0') return false;
  return isatty(STDOUT_FILENO) == 1;
}

// Colours reach only a terminal, whose output goes out line by line: the
// sequence waits in the buffer with the text it colours.
void SetConsoleColor(int attribute) {
  if (!StdoutWantsColor()) return;
  std::fputs(AnsiSequenceForAttribute(attribute).c_str(), stdout);
}

}  // namespace platform
