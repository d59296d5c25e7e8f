#include "platform/interrupt_signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace platform {
namespace {

// Lock-free atomics and write() are async-signal-safe; nothing else is used
// from the handler.
std::atomic<unsigned> g_interrupts{0};
std::atomic<bool> g_end_requested{false};
constexpr size_t kFlagSlots = 16;
std::atomic<std::atomic<bool>*> g_flags[kFlagSlots] = {};
// Handlers running now: a flag is released only when none is, so that no
// handler writes a flag after its owner let it go.
std::atomic<int> g_handlers_running{0};
int g_wakeup[2] = {-1, -1};

static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free);

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  g_handlers_running.fetch_add(1);
  if (signal_number == SIGINT) {
    g_interrupts.fetch_add(1);
  } else {
    g_end_requested.store(true);
  }
  for (std::atomic<std::atomic<bool>*>& slot : g_flags) {
    if (std::atomic<bool>* flag = slot.load()) flag->store(true);
  }
  g_handlers_running.fetch_sub(1);
  if (g_wakeup[1] >= 0) {
    const char byte = 1;
    // A full pipe already wakes its reader.
    [[maybe_unused]] const ssize_t written = write(g_wakeup[1], &byte, 1);
  }
  errno = saved_errno;
}

void Handle(int signal_number) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Other blocking calls go on as before; the waiters of this layer poll the
  // wake-up pipe and see it.
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallInterruptHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  if (pipe2(g_wakeup, O_CLOEXEC | O_NONBLOCK) != 0) g_wakeup[0] = g_wakeup[1] = -1;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) Handle(signal_number);
}

unsigned InterruptCount() {
  return g_interrupts.load();
}

bool EndRequested() {
  return g_end_requested.load();
}

int InterruptWakeupFd() {
  return g_wakeup[0];
}

void DrainInterruptWakeup() {
  if (g_wakeup[0] < 0) return;
  char bytes[64];
  while (read(g_wakeup[0], bytes, sizeof(bytes)) > 0) {
  }
}

bool SleepUnlessInterrupted(std::chrono::milliseconds duration) {
  using Clock = std::chrono::steady_clock;
  const unsigned interrupts = InterruptCount();
  const Clock::time_point end = Clock::now() + duration;
  for (;;) {
    if (InterruptCount() != interrupts || EndRequested()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    struct pollfd wakeup {
      InterruptWakeupFd(), POLLIN, 0
    };
    // Without a wake-up pipe (fd -1) poll only waits.
    if (poll(&wakeup, 1, static_cast<int>(left.count())) > 0) DrainInterruptWakeup();
  }
}

AbortFlagsOnInterrupt::AbortFlagsOnInterrupt(const std::vector<std::atomic<bool>*>& flags) {
  for (std::atomic<bool>* flag : flags) {
    if (flag == nullptr) continue;
    for (size_t slot = 0; slot < kFlagSlots; ++slot) {
      std::atomic<bool>* empty = nullptr;
      if (g_flags[slot].compare_exchange_strong(empty, flag)) {
        slots_.push_back(slot);
        break;
      }
    }
    if (EndRequested()) flag->store(true);
  }
}

AbortFlagsOnInterrupt::~AbortFlagsOnInterrupt() {
  for (const size_t slot : slots_) g_flags[slot].store(nullptr);
  // A handler on another thread may still hold one of the flags.
  while (g_handlers_running.load() != 0) std::this_thread::yield();
}

}  // namespace platform
