#pragma once
#include <cstdint>
#include <string>

// The check that every counting suite of the test command makes, and the two
// counters it keeps for one run of the command. Only the thread that runs the
// command touches them.
struct SelfTestCounters {
  int32_t checks_made = 0;
  int32_t checks_failed = 0;
};

SelfTestCounters& TestCounters();
void ResetTestCounters();

// Counts one comparison; a failed one prints "LABEL FAILED. Line: LINE" on
// standard output at once. Returns the outcome.
bool TestCheck(bool passed, const std::string& label, int line);

// The failure line of a check, line end included.
std::string TestFailureLine(const std::string& label, int line);
