/*
 * Reads the monotonic clock in milliseconds and keeps the low 32 bits, so it wraps about every
 * 49.7 days.
 */
#include "platform/tick_count.hpp"

#include <time.h>

namespace platform {

uint32_t GetTickCount32() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms =
      static_cast<uint64_t>(now.tv_sec) * 1000U + static_cast<uint64_t>(now.tv_nsec) / 1000000U;
  return static_cast<uint32_t>(ms);
}

}  // namespace platform
