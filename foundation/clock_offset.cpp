/*
 * Keeps one process-wide offset in seconds behind a reader-writer spin lock. GetClockOffset reads
 * it under the read side, AdjustClockOffset reads and replaces it under the write side, and
 * GetHTTPDateNow adds it to time() before formatting.
 */
#include "foundation/clock_offset.hpp"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>

#include "foundation/rw_spin_lock.hpp"
#include "foundation/time_texts.hpp"

namespace {

CRWSpinLock& OffsetLock() {
  static CRWSpinLock lock(0);
  return lock;
}

// Written only under the write side of the lock; atomic so that the quick
// test for "no correction" may look without taking the lock.
std::atomic<int32_t> g_offset{0};

// Clamps to the int32_t range, because a base near one end minus a large skew could otherwise
// overflow.
int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t GetClockOffset() {
  CReadLockGuard guard(OffsetLock());
  return g_offset.load();
}

int32_t AdjustClockOffset(int32_t skew, std::optional<int32_t> dated_with) {
  CWriteLockGuard guard(OffsetLock());
  const int32_t previous = g_offset.load();
  // For example, two requests dated with offset 0 that both report a skew of 300 each compute 0 -
  // 300, so the offset becomes -300 and not -600.
  const int64_t base = dated_with.value_or(previous);
  g_offset.store(Saturated(base - static_cast<int64_t>(skew)));
  return previous;
}

std::string GetHTTPDateNow(int64_t* seconds, int32_t* offset_used) {
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  int32_t offset = 0;
  // The relaxed check skips the lock while the offset is 0. A change made at that moment may be
  // missed for this one date.
  if (g_offset.load(std::memory_order_relaxed) != 0) offset = GetClockOffset();
  now += offset;
  if (seconds != nullptr) *seconds = now;
  if (offset_used != nullptr) *offset_used = offset;
  return TimeT_2_HTTP_Date(now);
}
