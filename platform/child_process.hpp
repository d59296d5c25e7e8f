#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

// Starting other programs: always with an argument list, never through a shell,
// so nothing in a file name or setting can change what runs.
namespace platform {

// What a program started by RunAndWait reads on its standard input: an open
// file of ours (from its current position), or a short text handed over
// through a pipe (a secret never goes into an argument list or the
// environment, where other users can read it). Neither: /dev/null.
struct ChildInput {
  int fd = -1;
  std::string_view text;

  static ChildInput File(int open_fd) { return {open_fd, {}}; }
  static ChildInput Text(std::string_view bytes) { return {-1, bytes}; }
};

// The longest text a ChildInput can carry (it is written before the program
// starts, so it must fit in the pipe).
inline constexpr size_t kMaxChildInputText = 4096;

// Statuses of a ChildRun that are not exit codes.
inline constexpr int kChildNotStarted = -2;
inline constexpr int kChildAborted = -3;

// What came of running a program: its exit code, or why it did not run.
struct ChildRun {
  int status = 0;        // exit code (128 + the signal), kChildNotStarted or kChildAborted
  int error_number = 0;  // why it did not start (an errno value), else 0
  // When it did not start: the file of its name that was found but did not
  // start (a script whose interpreter is missing, a file that may not be
  // run), or empty when none was found.
  std::string found_not_started;
};

// Runs the program (looked up on PATH when it has no '/') with the arguments
// in a session of its own, with no terminal, its input as `input` says and
// its output on /dev/null, and waits for it in steps of step_milliseconds.
// Between steps the abort flag (may be null) is checked; when it is set the
// program is stopped. The program is killed when the thread that started it
// ends, so that it never outlives this program (also not a kill -9).
// Returns its exit code (128 + the signal when a signal ended it); or
// kChildNotStarted with why, and the file of its name that was found but
// did not start; or kChildAborted.
ChildRun RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                    const std::atomic<bool>* abort, int step_milliseconds = 1000,
                    const ChildInput& input = {});

}  // namespace platform
