#pragma once
#include <string>

// Restarts the command timer (used before each command when the timer option is on).
void RestartCommandTimer();
void StopCommandTimer();
// Prints the command timer's elapsed time when the timer option is on.
void PrintElapsedTime(const std::string& label, bool line_end_before, bool line_end_after,
                      bool since_previous);
