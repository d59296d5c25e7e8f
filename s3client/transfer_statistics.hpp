#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "foundation/rw_spin_lock.hpp"

// The bytes sent in the last seconds of a transfer, for the current rate.
class CByteRateWindow {
 public:
  // A length of 0 seconds means 10.
  explicit CByteRateWindow(uint32_t seconds = 10) : length_(seconds != 0 ? seconds : 10) {}

  void AddSample(uint64_t bytes, uint32_t tick);
  // Drops the samples older than the window (length - 1 seconds before now).
  void Prune(uint32_t now);
  void Clear();

  // The sum of the samples still held; the current rate is this / Length().
  uint64_t SampleSum() const;
  std::size_t SampleCount() const { return samples_.size(); }
  uint32_t Length() const { return length_; }
  // Every byte ever added, also of samples already dropped.
  uint64_t Total() const { return total_; }

 private:
  std::deque<std::pair<uint64_t, uint32_t>> samples_;  // bytes, tick; oldest first
  uint32_t length_;
  uint64_t total_ = 0;
};

// One failed file of a long command.
struct AWS_StatisticsError {
  std::string name;
  uint32_t parts_uploaded = 0;
  uint32_t parts_total = 0;
  std::string error_text;
};

// The counts of a long command. A snapshot is a plain copy of these.
struct AWS_StatisticsData {
  uint32_t files_to_do = 0;
  uint32_t completed_files = 0;
  uint32_t failed_files = 0;
  uint32_t skipped_files = 0;
  uint32_t duplicated_files = 0;  // copied on the server instead of uploaded
  uint32_t requests_succeeded = 0;
  uint32_t requests_failed = 0;
  uint32_t parts_to_do = 0;
  uint32_t completed_parts = 0;
  uint32_t failed_parts = 0;
  uint64_t bytes_to_do = 0;
  uint64_t skipped_bytes = 0;
  uint64_t failed_bytes = 0;
  uint64_t duplicated_bytes = 0;
  int64_t bytes_sent = 0;          // read by the transfers; basis of the average rate
  uint64_t transferred_bytes = 0;  // taken back when an attempt is retried
  uint64_t average_rate = 0;       // bytes per second since the start tick
  uint32_t start_tick = 0;         // 0: not started
  uint32_t running_threads = 0;
  uint32_t network_retries = 0;
  std::vector<AWS_StatisticsError> errors;
  std::vector<std::string> skipped_names;
  std::vector<std::string> warnings;
  std::vector<std::string> duplicated_names;
  CByteRateWindow rate_window{10};

  // Every count 0 and every list empty, the rate window included.
  void Clear();
};

// The client's running counts, updated by the command thread, the upload
// threads and the transfers at once: every update takes the write side of the
// record's own spin lock, and a snapshot copies everything under the read side.
class AWS_Statistics : private AWS_StatisticsData {
 public:
  AWS_Statistics() = default;
  AWS_Statistics(const AWS_Statistics&) = delete;
  AWS_Statistics& operator=(const AWS_Statistics&) = delete;

  AWS_StatisticsData Snapshot();
  void Reset();
  void SetTotals(uint32_t files, uint64_t bytes);
  // Bytes to do grow by b - a and files to do by files, neither below 0.
  void AdjustToDo(uint64_t a, uint64_t b, int32_t files);
  void AddPartsToDo(uint32_t count);
  void SetRunningThreads(uint32_t count);
  void AddCompleted(uint64_t bytes);
  void AddError(const std::string& name, uint64_t bytes, const std::string& error_text,
                uint32_t parts_uploaded, uint32_t parts_total);
  void AddWarning(const std::string& text);
  void AddSkipped(const std::string& name, uint64_t bytes);
  void AddDuplicated(const std::string& name, uint64_t bytes);
  void AddRequestSucceeded();
  void AddRequestFailed();
  void AddPartsCompleted(uint32_t count);
  void AddPartsFailed(uint32_t count);
  // Marks the first request (only when not started yet).
  void SetStartTick() { SetStartTickAt(CurrentTick()); }
  void SetStartTickAt(uint32_t now);
  void AddSentBytes(int64_t bytes) { AddSentBytesAt(bytes, CurrentTick()); }
  void AddSentBytesAt(int64_t bytes, uint32_t now);
  void AddTransferredBytes(uint64_t bytes);
  void SubtractTransferredBytes(uint64_t bytes);
  void AddNetworkRetry(uint32_t count);

  // Milliseconds of the steady clock, wrapping at 2^32.
  static uint32_t CurrentTick();

 private:
  CRWSpinLock lock_{0};
};
