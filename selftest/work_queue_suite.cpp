#include "selftest/work_queue_suite.hpp"

#include <ctime>
#include <random>

#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/s3_queue_test.hpp"
#include "selftest/test_queue.hpp"
#include "selftest/work_queue_tables.hpp"
#include "shell/command_timer.hpp"
#include "shell/key_watcher.hpp"

namespace {

void CheckFixedCounts() {
  for (const ThreadQueueRow& row : ThreadQueueRows()) {
    const std::string call =
        "test_threads(" + std::to_string(row.thread_count) + ", " + std::to_string(row.item_count);
    TestCheck(test_threads(row.thread_count, row.item_count, -1, 0) == row.item_count,
              call + ") == " + std::to_string(row.item_count), row.line);
  }
}

void CheckRandomStops() {
  std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
  for (int rpt = 0; rpt < kRandomStopRuns; ++rpt) {
    if (rpt % 5 == 0) platform::ConsolePrintf("Repeat: %d ... ", rpt);
    const auto random_stop = static_cast<int32_t>(generator() % kRandomStopItems);
    TestCheck(test_threads(rpt, kRandomStopItems, random_stop, 0) == random_stop,
              "test_threads(rpt, 10000, random_stop) == random_stop", RandomStopLine());
  }
}

// The only part of the self-tests that sends requests: only with a bucket
// named by the user.
void RunS3Half(AWS& aws, const std::string& bucket) {
  if (bucket.empty()) {
    platform::ConsolePrintf(
        "Skipped: no bucket given (test -bucket:NAME reads the object \"test.txt\" of bucket "
        "NAME).\n");
    return;
  }
  CKeyWatcher watcher(aws.GetAbortFlag());
  bool first = true;
  for (const S3QueueRun& run : S3QueueRuns()) {
    PrintElapsedTime("test_S3threads start", first, false, false);
    first = false;
    test_S3threads(aws, bucket, run);
    PrintElapsedTime("test_S3threads end", false, false, true);
  }
}

}  // namespace

void TestThreadQueue(AWS& aws, const std::string& bucket) {
  platform::ConsolePrintf("\n------------------------------------------\n");
  platform::ConsolePrintf("Testing thread queue ... \n");
  CheckFixedCounts();
  platform::ConsolePrintf("Testing thread queue random stops ... \n");
  CheckRandomStops();
  platform::ConsolePrintf("\nTesting thread queue with S3 ... \n");
  RunS3Half(aws, bucket);
}
