/*
 * Tests the rolling byte-rate window and the AWS_Statistics counters. The window drops samples by
 * the age of their tick and survives the 32-bit tick wrap. To-do counts and transferred bytes are
 * clamped at zero. The average rate is measured from the first start tick, and Reset clears it.
 * Errors, skips and duplicates are kept as lists. Updates from several threads, with Snapshot
 * calls in between, lose no increment.
 */
#include "s3client/transfer_statistics.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(ByteRateWindow, KeepsTheLastNineSeconds) {
  CByteRateWindow window(0);
  EXPECT_EQ(window.Length(), 10u);
  window.AddSample(1, 100000);
  window.AddSample(10, 104000);
  // The sample at tick 111000 pushes out the one at 100000, which is more than nine seconds older,
  // while 104000 stays. SampleSum is 10 + 100 = 110, while Total still counts every byte: 111.
  window.AddSample(100, 111000);
  EXPECT_EQ(window.SampleCount(), 2u);
  EXPECT_EQ(window.SampleSum(), 110u);
  EXPECT_EQ(window.Total(), 111u);
  window.Clear();
  EXPECT_EQ(window.Total(), 0u);
  EXPECT_EQ(window.SampleSum(), 0u);
}

TEST(ByteRateWindow, SurvivesTickWrapAndEarlyStart) {
  CByteRateWindow window(10);
  window.AddSample(5, 2000);  // threshold wraps below 0: keep it
  EXPECT_EQ(window.SampleCount(), 1u);
  CByteRateWindow wrapping(10);
  // 0x1000 ticks before the wrap plus 0x100 after it gives 4352 ticks between the samples, within
  // the window, so both count: 1 + 2 = 3.
  wrapping.AddSample(1, 0xFFFFF000u);
  wrapping.AddSample(2, 0x00000100u);  // 4352 ms later, across the wrap
  EXPECT_EQ(wrapping.SampleSum(), 3u);
}

TEST(Statistics, AdjustToDoNeverGoesBelowZero) {
  const struct {
    uint64_t bytes_before;
    uint64_t a, b;
    uint32_t files_before;
    int32_t files;
    uint64_t bytes_after;
    uint32_t files_after;
  } cases[] = {
      {300, 500, 100, 3, 0, 0, 3},
      {300, 100, 500, 3, -5, 700, 0},
      {300, 0, 0, 3, 2, 300, 5},
      {300, 0, 0, 3, -3, 300, 0},
  };
  // Each row works out bytes_before - a + b and files_before + files, clamped at zero. For
  // example, 300 - 500 + 100 = -100 reads 0, 300 - 100 + 500 = 700, and 3 - 5 files reads 0.
  for (const auto& c : cases) {
    AWS_Statistics statistics;
    statistics.SetTotals(c.files_before, c.bytes_before);
    statistics.AdjustToDo(c.a, c.b, c.files);
    const AWS_StatisticsData data = statistics.Snapshot();
    EXPECT_EQ(data.bytes_to_do, c.bytes_after);
    EXPECT_EQ(data.files_to_do, c.files_after);
  }
}

TEST(Statistics, AverageRateAndReset) {
  AWS_Statistics statistics;
  statistics.SetStartTickAt(50000);
  statistics.SetStartTickAt(60000);  // already started
  statistics.AddSentBytesAt(1000, 50000);
  EXPECT_EQ(statistics.Snapshot().average_rate, 0u);  // same tick: unchanged
  // 2000 ticks after the start tick with 4000 bytes in all, average_rate is 4000 * 1000 / 2000 =
  // 2000. The second SetStartTickAt left the start at 50000.
  statistics.AddSentBytesAt(3000, 52000);
  AWS_StatisticsData data = statistics.Snapshot();
  EXPECT_EQ(data.start_tick, 50000u);
  EXPECT_EQ(data.bytes_sent, 4000);
  EXPECT_EQ(data.average_rate, 2000u);
  EXPECT_EQ(data.rate_window.Total(), 4000u);

  statistics.Reset();
  data = statistics.Snapshot();
  EXPECT_EQ(data.start_tick, 0u);
  EXPECT_EQ(data.bytes_sent, 0);
  EXPECT_EQ(data.rate_window.Total(), 0u);
  EXPECT_EQ(data.rate_window.SampleCount(), 0u);
}

TEST(Statistics, CountsAndLists) {
  AWS_Statistics statistics;
  statistics.AddCompleted(100);
  // One call both counts the file and its 50 bytes as failed and keeps an entry with its name,
  // text and parts progress of 2 of 5.
  statistics.AddError("a.txt", 50, "Access is denied.", 2, 5);
  statistics.AddSkipped("b.txt", 7);
  statistics.AddDuplicated("c.txt", 9);
  statistics.AddWarning("careful");
  statistics.AddTransferredBytes(10);
  // Transferred bytes run 100 from AddCompleted, then 110, then 80; subtracting 1000 clamps to 0
  // instead of wrapping the unsigned count.
  statistics.SubtractTransferredBytes(30);
  statistics.SubtractTransferredBytes(1000);  // never below 0
  statistics.AddPartsToDo(4);
  statistics.AddPartsCompleted(3);
  statistics.AddPartsFailed(1);
  statistics.AddRequestSucceeded();
  statistics.AddRequestFailed();
  statistics.AddNetworkRetry(2);
  statistics.SetRunningThreads(6);
  const AWS_StatisticsData data = statistics.Snapshot();
  EXPECT_EQ(data.completed_files, 1u);
  EXPECT_EQ(data.transferred_bytes, 0u);
  EXPECT_EQ(data.failed_files, 1u);
  EXPECT_EQ(data.failed_bytes, 50u);
  ASSERT_EQ(data.errors.size(), 1u);
  EXPECT_EQ(data.errors[0].name, "a.txt");
  EXPECT_EQ(data.errors[0].parts_uploaded, 2u);
  EXPECT_EQ(data.errors[0].parts_total, 5u);
  EXPECT_EQ(data.errors[0].error_text, "Access is denied.");
  EXPECT_EQ(data.skipped_names, std::vector<std::string>{"b.txt"});
  EXPECT_EQ(data.skipped_bytes, 7u);
  EXPECT_EQ(data.duplicated_names, std::vector<std::string>{"c.txt"});
  EXPECT_EQ(data.duplicated_bytes, 9u);
  EXPECT_EQ(data.warnings, std::vector<std::string>{"careful"});
  EXPECT_EQ(data.parts_to_do, 4u);
  EXPECT_EQ(data.completed_parts, 3u);
  EXPECT_EQ(data.failed_parts, 1u);
  EXPECT_EQ(data.requests_succeeded, 1u);
  EXPECT_EQ(data.requests_failed, 1u);
  EXPECT_EQ(data.network_retries, 2u);
  EXPECT_EQ(data.running_threads, 6u);
}

TEST(Statistics, ConcurrentUpdatesLoseNothing) {
  AWS_Statistics statistics;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Four threads each add 2000 sent bytes and 2000 files of 2 bytes, so exact totals of 8000,
    // 8000 and 16000 show no update was lost. The Snapshot every 100 iterations interleaves reads
    // with the writes.
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        statistics.AddSentBytes(1);
        statistics.AddCompleted(2);
        if (i % 100 == 0) statistics.Snapshot();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const AWS_StatisticsData data = statistics.Snapshot();
  EXPECT_EQ(data.bytes_sent, 8000);
  EXPECT_EQ(data.completed_files, 8000u);
  EXPECT_EQ(data.transferred_bytes, 16000u);
}

}  // namespace
