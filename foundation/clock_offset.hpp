#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The process-wide correction, in seconds, added to the local clock for every
// request date. It starts at 0 and changes when the service rejects a request
// because the request's time is too far from its own.

int32_t GetClockOffset();

// Takes a measured skew (the request's time minus the service's time) and
// returns the offset as it was before. The new offset is the offset the
// skewed request was dated with, less the skew; read and write happen under
// one hold of the lock. When the caller tells which offset its request was
// dated with, several threads that report the same skew at once correct the
// clock once, not once each; without it the current offset is taken.
int32_t AdjustClockOffset(int32_t skew, std::optional<int32_t> dated_with = std::nullopt);

// The current date as an HTTP date, from the local clock plus the offset.
// seconds receives the calendar seconds formatted, offset_used the offset
// added to them.
std::string GetHTTPDateNow(int64_t* seconds = nullptr, int32_t* offset_used = nullptr);
