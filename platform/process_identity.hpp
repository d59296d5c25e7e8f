#pragma once
#include <sys/types.h>
#include <cstdint>
#include <optional>

// Telling a running process from one that has ended and whose number came
// back for another program: the number and the start time together name one
// process for as long as the machine runs.
namespace platform {

// The start time of a running process (clock ticks after boot), or nothing
// when no process of that number runs (one that has ended but was not yet
// waited for counts as ended).
std::optional<uint64_t> ProcessStartTime(pid_t pid);

}  // namespace platform
