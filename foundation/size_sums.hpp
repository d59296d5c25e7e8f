#pragma once
#include <cstdint>
#include <limits>

// Adds a size to a running total that stops at the largest value instead of
// wrapping round to a small one.
inline void AddSaturating(uint64_t& total, uint64_t size) {
  const uint64_t room = std::numeric_limits<uint64_t>::max() - total;
  total = size > room ? std::numeric_limits<uint64_t>::max() : total + size;
}
