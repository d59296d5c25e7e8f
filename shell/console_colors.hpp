#pragma once
#include <ostream>

#include "platform/console_color.hpp"

// Stream manipulator: std::cout << "a" << SetStreamColor(12) << "b" prints "a"
// in the old colour and "b" in bright red.
struct StreamColor {
  int attribute;
};
inline StreamColor SetStreamColor(int attribute) {
  return StreamColor{attribute};
}
std::ostream& operator<<(std::ostream& stream, StreamColor color);

// Sets a colour for a scope and goes back to normal text when the scope ends,
// also when an exception passes.
class ConsoleColorGuard {
 public:
  explicit ConsoleColorGuard(int attribute) { platform::SetConsoleColor(attribute); }
  ~ConsoleColorGuard() { platform::SetConsoleColor(platform::kColorWhite); }
  ConsoleColorGuard(const ConsoleColorGuard&) = delete;
  ConsoleColorGuard& operator=(const ConsoleColorGuard&) = delete;
};
