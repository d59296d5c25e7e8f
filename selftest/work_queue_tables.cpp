#include "selftest/work_queue_tables.hpp"

// One row per line: every row reports its own line when its check fails.
// clang-format off
namespace {

const ThreadQueueRow kThreadQueue[] = {
  {10, 100, __LINE__},
  {100, 10000, __LINE__},
  {50, 100000, __LINE__},
};

// test_threads(rpt, 10000, random_stop) == random_stop
const int kRandomStopLine = __LINE__;

// More threads than objects (run 6) is a normal run.
const S3QueueRun kS3Runs[] = {
  {1, 50, __LINE__},
  {5, 50, __LINE__},
  {10, 50, __LINE__},
  {15, 50, __LINE__},
  {50, 50, __LINE__},
  {100, 50, __LINE__},
  {25, 5000, __LINE__},
  {50, 5000, __LINE__},
  {10, 5000, __LINE__},
};

}  // namespace
// clang-format on

std::span<const ThreadQueueRow> ThreadQueueRows() {
  return kThreadQueue;
}
std::span<const S3QueueRun> S3QueueRuns() {
  return kS3Runs;
}
int RandomStopLine() {
  return kRandomStopLine;
}
