/*
 * Holds the shell's run-time state in one function-local static ShellState, created on first use,
 * which every accessor reads or writes. The queue holds command lines waiting to run. The current
 * and last lines and the statuses record what ran, and batch mode, OnErrorSkip and the timer are
 * stored as flags. ResetShellState assigns a fresh ShellState, which returns every field to its
 * start value.
 */
#include "shell/shell_state.hpp"

#include <boost/algorithm/string/predicate.hpp>

namespace {

// The shell state is touched by the main thread only.
struct ShellState {
  std::deque<std::string> queue;
  std::string location = "/";
  std::string pending;
  std::string current_line;
  std::string last_line;
  int last_status = 0;
  bool batch_mode = false;
  int batch_error = 0;
  bool on_error_skip = false;
  bool timer = false;
};

ShellState& State() {
  static ShellState state;
  return state;
}

bool EqualsAnyIgnoringCase(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (boost::algorithm::iequals(text, word)) return true;
  }
  return false;
}

}  // namespace

std::deque<std::string>& CommandQueue() {
  return State().queue;
}

void ReplaceCommandQueue(const std::vector<std::string>& lines) {
  State().queue.assign(lines.begin(), lines.end());
}

std::string GetCurrentS3Location() {
  return State().location;
}
void SetCurrentS3Location(const std::string& location) {
  State().location = location;
}

void SetPendingCommand(const std::string& line) {
  State().pending = line;
}
std::string TakePendingCommand() {
  std::string line;
  // Swapping hands over the text and empties the pending line in one step, so a pending command
  // can only be taken once.
  line.swap(State().pending);
  return line;
}

std::string GetCurrentCommandLine() {
  return State().current_line;
}
void SetCurrentCommandLine(const std::string& line) {
  State().current_line = line;
}
std::string GetLastCommandLine() {
  return State().last_line;
}
void SetLastCommandLine(const std::string& line) {
  State().last_line = line;
}

int GetLastStatus() {
  return State().last_status;
}
void SetLastStatus(int status) {
  // For example, statuses of -1 and 2 are both stored as 1.
  State().last_status = status == kStatusSuccess ? kStatusSuccess : kStatusFailure;
}
bool GetBatchMode() {
  return State().batch_mode;
}
void SetBatchMode(bool on) {
  State().batch_mode = on;
}
int GetBatchError() {
  return State().batch_error;
}
// The value is stored as given, unlike SetLastStatus, which reduces any non-zero status to 1.
void SetBatchError(int value) {
  State().batch_error = value;
}
void ClearBatchError() {
  State().batch_error = 0;
}

void SetOnErrorSkip(bool on) {
  State().on_error_skip = on;
}
bool GetOnErrorSkip() {
  return State().on_error_skip;
}
void SetTimerOption(bool on) {
  State().timer = on;
}
bool GetTimerOption() {
  return State().timer;
}

int GetExitStatus() {
  return State().batch_mode ? State().batch_error : State().last_status;
}

bool IsSkipExemptCommand(const std::string& line) {
  // The whole line is compared, so "pause 5" or a line with extra blanks is not exempt.
  return EqualsAnyIgnoringCase(
      line, {"q", "quit", "exit", "reseterrorstatus", "showerrorstatus", "onerrorskip", "pause"});
}

bool IsStatusCommand(const std::string& word) {
  // Unlike IsSkipExemptCommand, this takes a single word and leaves out q, quit and exit.
  return EqualsAnyIgnoringCase(word,
                               {"reseterrorstatus", "showerrorstatus", "onerrorskip", "pause"});
}

void ResetShellState() {
  // Assigning a default-built state resets every field, including emptying the queue and setting
  // the location back to "/".
  State() = ShellState();
}
