#pragma once
#include <cstdint>
#include <span>

// The fixed runs of the work-queue checks, each with the source line it is
// written on.

// test_threads(thread_count, item_count) with no stop must give item_count.
struct ThreadQueueRow {
  int thread_count;
  int32_t item_count;
  int line;
};

// One run of the S3 queue: object_count fetches of one object's metadata and
// ACL on thread_count threads.
struct S3QueueRun {
  int thread_count;
  int object_count;
  int line;
};

std::span<const ThreadQueueRow> ThreadQueueRows();
std::span<const S3QueueRun> S3QueueRuns();

// The random-stop runs: thread counts 0 to kRandomStopRuns - 1, 10000 items,
// a stop value below 10000.
inline constexpr int kRandomStopRuns = 71;
inline constexpr int32_t kRandomStopItems = 10000;
int RandomStopLine();
