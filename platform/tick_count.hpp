#pragma once
#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, wrapping at 32 bits like the Windows tick
// count; differences are taken in 32-bit unsigned arithmetic.
uint32_t GetTickCount32();

}  // namespace platform
