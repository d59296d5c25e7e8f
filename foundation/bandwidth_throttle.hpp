#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

// The clock and the sleep the throttle works with; tests hand in their own.
class DelayerClock {
 public:
  virtual ~DelayerClock() = default;
  // Milliseconds, wrapping at 2^32 like a system tick count.
  virtual uint32_t TickCount() = 0;
  // A high-resolution counter and its counts per second (below 1: none).
  virtual int64_t CounterValue() = 0;
  virtual int64_t CounterFrequency() = 0;
  virtual void SleepMilliseconds(uint32_t milliseconds) = 0;
};

// The steady clock of the process and a real sleep.
DelayerClock& SystemDelayerClock();

// Slows the upload data stream down to a maximum bandwidth shared by all
// upload threads: after each block it pauses so that the bytes counted since
// the last restart have not left faster than the limit. Without a limit a
// duty-cycle rule applies instead (it never pauses at 100 %).
//
// Every operation holds the one re-entrant lock for its whole run, the pauses
// included, so that all upload threads wait together while one pauses.
class CDelayer {
 public:
  explicit CDelayer(DelayerClock& clock = SystemDelayerClock());
  virtual ~CDelayer() = default;
  CDelayer(const CDelayer&) = delete;
  CDelayer& operator=(const CDelayer&) = delete;

  // Drops the carried pause; with restart also starts a new measuring window.
  void Reset(bool restart);
  // 1 to 100: stores the value and returns the previous one; else -1.
  int32_t SetDutyCycle(int32_t percent);
  // KB/s (1 KB = 1024 bytes), 0 = unlimited; returns the previous limit.
  uint32_t SetMaxBandwidth(uint32_t kilobytes_per_second);
  uint32_t GetMaxBandwidth();
  // Milliseconds to pause under the duty-cycle rule (percent 0: the stored one).
  uint32_t GetDutyCycleDelay(int32_t percent);
  // Counts the bytes and returns the milliseconds still to wait, never negative.
  int64_t GetBandwidthDelay(uint32_t bytes, int32_t percent);
  // Pauses as needed for one block, in slices of slice_ms; a set stop flag
  // ends a long pause early. Returns the pause decided on.
  uint32_t Delay(uint32_t slice_ms, int32_t percent, uint32_t bytes,
                 const std::atomic<bool>* stop_flag);

 private:
  void MarkClock();
  void RestartTotals();
  uint32_t ElapsedSinceMarkMs();

  DelayerClock& clock_;
  uint32_t tick_mark_ = 0;
  uint32_t carried_delay_ = 0;
  uint32_t max_bandwidth_ = 0;
  double last_rate_ = 0;
  // 64-bit so that a fast link cannot wrap the count inside one window.
  uint64_t byte_total_ = 0;
  double elapsed_ = 0;
  int32_t duty_percentage_ = 100;
  std::recursive_mutex lock_;
  bool high_resolution_ = false;
  int64_t counter_mark_ = 0;
  int64_t counter_frequency_ = 0;
};

// Enters a critical section (the throttle's and the upload manager's).
inline void LockCriticalSection(std::recursive_mutex& section) {
  section.lock();
}
