/*
 * Lets a colour change be streamed in order with the text.
 */
#include "shell/console_colors.hpp"

#include <cstdio>

std::ostream& operator<<(std::ostream& stream, StreamColor color) {
  stream.flush();
  platform::SetConsoleColor(color.attribute);
  return stream;
}
