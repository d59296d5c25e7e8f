/*
 * Keeps one shared pair of counters that every check updates, and prints each failure through the
 * platform console as soon as it is counted.
 */
#include "selftest/check_counters.hpp"

#include <cstdio>

#include "platform/console_print.hpp"

SelfTestCounters& TestCounters() {
  static SelfTestCounters counters;
  return counters;
}

void ResetTestCounters() {
  // Assigning a fresh value zeroes both counters in place, so references taken earlier still see
  // them.
  TestCounters() = SelfTestCounters{};
}

std::string TestFailureLine(const std::string& label, int line) {
  return label + " FAILED. Line: " + std::to_string(line) + "\n";
}

bool TestCheck(bool passed, const std::string& label, int line) {
  SelfTestCounters& counters = TestCounters();
  ++counters.checks_made;
  if (!passed) {
    ++counters.checks_failed;
    platform::ConsolePrintf("%S", TestFailureLine(label, line).c_str());
    std::fflush(stdout);
  }
  return passed;
}
