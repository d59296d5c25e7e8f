#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <vector>

// Ctrl-C (SIGINT), SIGTERM and SIGHUP as requests that the program answers in
// its own time instead of dying on the spot: Ctrl-C stops the running command
// as Esc does, or discards the line being typed at the prompt; SIGTERM and
// SIGHUP stop the running command and end the program the normal way. The
// handlers only set flags and wake whoever waits, which is all a signal
// handler may safely do.
namespace platform {

// Installs the handlers (once). A signal that was ignored when the program
// started (nohup, a background job) stays ignored.
void InstallInterruptHandlers();

// Number of Ctrl-C presses since the program started; it never goes back, so
// each waiter compares it with the count it saw first.
unsigned InterruptCount();
// True once SIGTERM or SIGHUP arrived: the program should end.
bool EndRequested();

// A descriptor that becomes readable when any of these signals arrives, for
// poll() next to other input; DrainInterruptWakeup empties it again.
int InterruptWakeupFd();
void DrainInterruptWakeup();

// Waits for the duration, or less when a Ctrl-C or an end request arrives
// meanwhile; true when it was cut short.
bool SleepUnlessInterrupted(std::chrono::milliseconds duration);

// While it exists, Ctrl-C, SIGTERM and SIGHUP set the flags at once: the
// running command's abort flag, which transfers and loops watch, and the
// flags an Esc watcher sets. An end request that is already pending sets them
// at construction. At most 16 flags are registered at a time.
class AbortFlagsOnInterrupt {
 public:
  explicit AbortFlagsOnInterrupt(const std::vector<std::atomic<bool>*>& flags);
  ~AbortFlagsOnInterrupt();
  AbortFlagsOnInterrupt(const AbortFlagsOnInterrupt&) = delete;
  AbortFlagsOnInterrupt& operator=(const AbortFlagsOnInterrupt&) = delete;

 private:
  std::vector<size_t> slots_;
};

}  // namespace platform
