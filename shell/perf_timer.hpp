#pragma once
#include <cstdint>

// A stopwatch on the high-resolution monotonic counter. Lock and Unlock
// surround every access to the count; they do nothing here, so that a
// thread-safe variant can fill them.
class CPerfTimer {
 public:
  explicit CPerfTimer(bool start = false);
  CPerfTimer(const CPerfTimer& other);
  CPerfTimer& operator=(const CPerfTimer&) = delete;
  virtual ~CPerfTimer() = default;

  // With reset, or when not stopped, starts from now; a stopped timer
  // otherwise continues from its elapsed time.
  void Start(bool reset = false);
  void Stop();
  // The time so far of a running timer, the measured time of a stopped one.
  double GetElapsedMilliseconds() const;

  static bool IsHighResolution();
  static double GetSecondsPerTick();
  static double GetMillisecondsPerTick();
  static double GetMicrosecondsPerTick();

 protected:
  virtual void Lock() const {}
  virtual void Unlock() const {}

 private:
  static int64_t CounterValue();
  static void InitializeShared();
  // The frequency and correction are read once, by whichever comes first: a
  // timer being made or a question about the counter (the command timer asks
  // before its first start).
  static void EnsureShared();

  // 0: new or reset; above 0: the start tick while running; 0 or below: minus
  // the elapsed ticks when stopped.
  int64_t count_ = 0;
};
