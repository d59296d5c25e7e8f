/*
 * Blocks SIGPIPE once per thread and records in a thread-local flag whether the block succeeded.
 */
#include "platform/transfer_thread_signals.hpp"

#include <pthread.h>
#include <signal.h>

namespace platform {
namespace {

thread_local bool g_blocked = false;

}  // namespace

void BlockBrokenPipeSignalInThisThread() {
  if (g_blocked) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  // A failed pthread_sigmask leaves the flag false, so a later call tries again.
  g_blocked = pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

bool BrokenPipeSignalBlockedInThisThread() {
  return g_blocked;
}

}  // namespace platform
