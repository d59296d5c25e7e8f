#include "foundation/rw_spin_lock.hpp"

#include <sched.h>

#include <chrono>

namespace {
constexpr int kTriesBetweenClockChecks = 1000;

void YieldTimeSlice() {
  sched_yield();
}

uint32_t TickCountMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

bool CRWSpinLock::LockRead(uint32_t timeout_ms) {
  const uint32_t start = timeout_ms != 0 ? TickCountMs() : 0;
  int tries = kTriesBetweenClockChecks;
  for (;;) {
    const int32_t count = readers_.fetch_add(1) + 1;
    if (writer_.load() == 0 && (reader_limit_ == 0 || count <= reader_limit_)) return true;
    readers_.fetch_sub(1);
    YieldTimeSlice();
    if (timeout_ms == 0 || --tries != 0) continue;
    // Unsigned difference so that a wrap of the tick counter does no harm.
    if (TickCountMs() - start > timeout_ms) return false;
    tries = kTriesBetweenClockChecks;
  }
}

void CRWSpinLock::UnlockRead() {
  readers_.fetch_sub(1);
}

void CRWSpinLock::LockWrite() {
  while (writer_.exchange(1) == 1) YieldTimeSlice();
  // Readers arriving from now on see the flag and back out.
  while (readers_.load() != 0) YieldTimeSlice();
}

void CRWSpinLock::UnlockWrite() {
  writer_.fetch_sub(1);
}
