#pragma once
#include <cstdint>
#include <string>

// Restarts the command timer (used before each command when the timer option is on).
void RestartCommandTimer();
void StopCommandTimer();
// Prints the command timer's elapsed time when the timer option is on.
void PrintElapsedTime(const std::string& label, bool line_end_before, bool line_end_after,
                      bool since_previous);

// "[label: HH:MM:SS.mmmm]" (an empty label reads "Elapsed Time"), then, with
// since_previous, " [HH:MM:SS.mmmm]" of the difference; no line ends.
std::string FormatElapsedTime(const std::string& label, int64_t milliseconds, bool since_previous,
                              int64_t previous_milliseconds);
