#pragma once
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace test_support {

// CORVANTIS_TEST_TIME_FACTOR, a whole number (1 when unset or unreadable):
// the time limits of a slow or busy machine are stretched by it.
inline int TimeFactor() {
  const char* value = std::getenv("CORVANTIS_TEST_TIME_FACTOR");
  const std::string text = value != nullptr ? value : "";
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
      text.size() > 4) {
    return 1;
  }
  return std::max(1, std::stoi(text));
}

// A time limit: the base value times the factor.
inline std::chrono::seconds TimeLimit(int base_seconds) {
  return std::chrono::seconds(base_seconds * TimeFactor());
}

}  // namespace test_support
