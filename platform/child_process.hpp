#pragma once
#include <atomic>
#include <string>
#include <vector>

// Starting other programs: always with an argument list, never through a shell,
// so nothing in a file name or setting can change what runs.
namespace platform {

// Starts the program (looked up on PATH when it has no '/') with the arguments
// and does not wait for it. Returns false when it could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// RunAndWait's results that are not exit codes.
inline constexpr int kChildNotStarted = -2;  // errno tells why
inline constexpr int kChildAborted = -3;

// Runs the program (looked up on PATH when it has no '/') with the arguments
// in a session of its own, with no terminal and its input and output on
// /dev/null, and waits for it in steps of step_milliseconds. Between steps the
// abort flag (may be null) is checked; when it is set the program is stopped.
// Returns its exit code (128 + the signal when a signal ended it),
// kChildNotStarted with errno set, or kChildAborted.
int RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
               const std::atomic<bool>* abort, int step_milliseconds = 1000);

// Opens a file or address with the desktop's default application (xdg-open).
bool OpenWithDesktop(const std::string& target);

}  // namespace platform
