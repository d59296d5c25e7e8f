#pragma once
#include <cstdint>

class AWS_S3_Bucket;

// The standard progress reports of a listing: "Listing S3 objects..." while
// pages come in, "Checking S3 objects..." while entries are checked. Both
// print at most every 30 to 120 seconds; their state is process-wide (one
// listing at a time).
int64_t ListS3ObjectsProgressCallback(const AWS_S3_Bucket& bucket, int32_t excluded, bool starting);
int64_t CheckS3ObjectsProgressCallback(uint32_t checked, uint32_t total);

// The reporting rule both share, on explicit ticks (for tests): whether a
// line is due for `count` at tick `now`; updates the state when it is.
struct ProgressPrintState {
  uint32_t start_tick = 0;
  uint32_t last_tick = 0;
  uint32_t last_count = 0;
  uint32_t prints = 0;

  void Start(uint32_t now);
  bool Due(uint32_t count, uint32_t step, uint32_t now);
};
