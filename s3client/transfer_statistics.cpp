/*
 * Implements the rate window and the locked statistics record. CByteRateWindow keeps (bytes, tick)
 * samples oldest first and prunes on every add. AWS_Statistics makes each update under the write
 * side of its spin lock and copies the whole data record under the read side, so a snapshot never
 * shows half of an update.
 */
#include "s3client/transfer_statistics.hpp"

#include <chrono>

void CByteRateWindow::AddSample(uint64_t bytes, uint32_t tick) {
  total_ += bytes;
  samples_.emplace_back(bytes, tick);
  Prune(tick);
}

void CByteRateWindow::Prune(uint32_t now) {
  // With length 10 and now 20000 the threshold is 11000, and samples before tick 11000 go. With
  // now 500 it wraps to 4294958796, and a sample at 4294967000 is 8204 past it, so it stays.
  const uint32_t threshold = now - (length_ - 1) * 1000u;
  // Compared as a signed difference so that a wrap of the tick count, or a
  // start shortly after it, keeps the right samples.
  while (!samples_.empty() && static_cast<int32_t>(samples_.front().second - threshold) < 0)
    samples_.pop_front();
}

void CByteRateWindow::Clear() {
  samples_.clear();
  total_ = 0;
}

uint64_t CByteRateWindow::SampleSum() const {
  uint64_t sum = 0;
  for (const auto& sample : samples_) sum += sample.first;
  return sum;
}

void AWS_StatisticsData::Clear() {
  // The length is saved before the reset, which would make it 10, and is then restored with no
  // samples.
  const CByteRateWindow empty_window(rate_window.Length());
  *this = AWS_StatisticsData();
  rate_window = empty_window;
}

uint32_t AWS_Statistics::CurrentTick() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

AWS_StatisticsData AWS_Statistics::Snapshot() {
  CReadLockGuard guard(lock_);
  // Copies only the data part, without the lock, while readers are held off from writers.
  return static_cast<const AWS_StatisticsData&>(*this);
}

void AWS_Statistics::Reset() {
  CWriteLockGuard guard(lock_);
  Clear();
}

void AWS_Statistics::SetTotals(uint32_t files, uint64_t bytes) {
  CWriteLockGuard guard(lock_);
  files_to_do = files;
  bytes_to_do = bytes;
}

void AWS_Statistics::AdjustToDo(uint64_t a, uint64_t b, int32_t files) {
  CWriteLockGuard guard(lock_);
  // Worked in signed 64 bits, so that with 100 to do, a = 300 and b = 50 the result is -150,
  // clamped to 0.
  const int64_t bytes =
      static_cast<int64_t>(bytes_to_do) + static_cast<int64_t>(b) - static_cast<int64_t>(a);
  bytes_to_do = bytes < 0 ? 0 : static_cast<uint64_t>(bytes);
  // The negation is done in 64 bits, so that files = INT32_MIN cannot overflow; with -5 against 3
  // files to do the count becomes 0.
  if (files < 0 && static_cast<uint32_t>(-static_cast<int64_t>(files)) > files_to_do)
    files_to_do = 0;
  else
    files_to_do = static_cast<uint32_t>(static_cast<int64_t>(files_to_do) + files);
}

void AWS_Statistics::AddPartsToDo(uint32_t count) {
  CWriteLockGuard guard(lock_);
  parts_to_do += count;
}

void AWS_Statistics::SetRunningThreads(uint32_t count) {
  CWriteLockGuard guard(lock_);
  running_threads = count;
}

void AWS_Statistics::AddCompleted(uint64_t bytes) {
  CWriteLockGuard guard(lock_);
  ++completed_files;
  transferred_bytes += bytes;
}

void AWS_Statistics::AddError(const std::string& name, uint64_t bytes,
                              const std::string& error_text, uint32_t parts_uploaded,
                              uint32_t parts_total) {
  CWriteLockGuard guard(lock_);
  errors.push_back({name, parts_uploaded, parts_total, error_text});
  ++failed_files;
  failed_bytes += bytes;
}

void AWS_Statistics::AddWarning(const std::string& text) {
  CWriteLockGuard guard(lock_);
  warnings.push_back(text);
}

void AWS_Statistics::AddSkipped(const std::string& name, uint64_t bytes) {
  CWriteLockGuard guard(lock_);
  skipped_names.push_back(name);
  ++skipped_files;
  skipped_bytes += bytes;
}

void AWS_Statistics::AddDuplicated(const std::string& name, uint64_t bytes) {
  CWriteLockGuard guard(lock_);
  duplicated_names.push_back(name);
  ++duplicated_files;
  duplicated_bytes += bytes;
}

void AWS_Statistics::AddRequestSucceeded() {
  CWriteLockGuard guard(lock_);
  ++requests_succeeded;
}

void AWS_Statistics::AddRequestFailed() {
  CWriteLockGuard guard(lock_);
  ++requests_failed;
}

void AWS_Statistics::AddPartsCompleted(uint32_t count) {
  CWriteLockGuard guard(lock_);
  completed_parts += count;
}

void AWS_Statistics::AddPartsFailed(uint32_t count) {
  CWriteLockGuard guard(lock_);
  failed_parts += count;
}

void AWS_Statistics::SetStartTickAt(uint32_t now) {
  CWriteLockGuard guard(lock_);
  if (start_tick == 0) start_tick = now;
}

void AWS_Statistics::AddSentBytesAt(int64_t bytes, uint32_t now) {
  CWriteLockGuard guard(lock_);
  bytes_sent += bytes;
  if (now != start_tick) {
    // The tick difference is taken in 32 bits, so it holds across a wrap. For example, 5,000,000
    // bytes sent over 2,500 ms gives 2,000,000 bytes per second, and a negative total shows as 0.
    const int64_t rate = bytes_sent * 1000 / static_cast<int64_t>(now - start_tick);
    average_rate = rate < 0 ? 0 : static_cast<uint64_t>(rate);
  }
  // A negative count, which takes bytes back, enters the window as 0.
  rate_window.AddSample(bytes < 0 ? 0 : static_cast<uint64_t>(bytes), now);
}

void AWS_Statistics::AddTransferredBytes(uint64_t bytes) {
  CWriteLockGuard guard(lock_);
  transferred_bytes += bytes;
}

void AWS_Statistics::SubtractTransferredBytes(uint64_t bytes) {
  CWriteLockGuard guard(lock_);
  // Never below 0, so that a retry counted twice cannot show a huge figure.
  transferred_bytes = bytes > transferred_bytes ? 0 : transferred_bytes - bytes;
}

void AWS_Statistics::AddNetworkRetry(uint32_t count) {
  CWriteLockGuard guard(lock_);
  network_retries += count;
}
