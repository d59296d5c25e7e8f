/*
 * Paces upload blocks either by a bandwidth limit or by a duty-cycle share, reading time through
 * DelayerClock so that tests can drive it. Delay is the entry point. With a limit and a byte
 * count, it lets GetBandwidthDelay add the bytes to a running total and compute how far the total
 * runs ahead of the time since the mark. Otherwise GetDutyCycleDelay turns the time since the last
 * mark into an idle pause, and any part of the pause longer than one slice is carried to later
 * calls. Both rules share the clock marks, and the lock is recursive because Delay calls methods
 * that lock again.
 */
#include "foundation/bandwidth_throttle.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
// An elapsed time at or below this gives no duty-cycle pause.
constexpr uint32_t kDutyCycleMinimumMs = 25;
constexpr uint32_t kDutyCycleCapMs = 4000;
// Caps a single bandwidth pause. Bytes not yet paid for stay in the total and raise the next wait.
constexpr uint32_t kBandwidthCapMs = 10000;
// Once more than this has passed since the mark, Delay restarts the byte total, so the rate is
// averaged over windows of about 20 s.
constexpr double kWindowLengthMs = 20000.0;

class SteadyDelayerClock : public DelayerClock {
 public:
  // The truncation to 32 bits makes the value wrap like a system tick count.
  uint32_t TickCount() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  int64_t CounterValue() override {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  }
  // The counter is in nanoseconds, so this is 1e9 and the constructor always turns
  // high_resolution_ on.
  int64_t CounterFrequency() override { return 1000000000; }
  void SleepMilliseconds(uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};
}  // namespace

DelayerClock& SystemDelayerClock() {
  static SteadyDelayerClock clock;
  return clock;
}

// The frequency is read once here, and Reset(true) sets both marks before the defaults of 100 %
// and no limit are stored through the setters.
CDelayer::CDelayer(DelayerClock& clock) : clock_(clock) {
  counter_frequency_ = clock_.CounterFrequency();
  high_resolution_ = counter_frequency_ >= 1;
  Reset(true);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  SetDutyCycle(100);
  SetMaxBandwidth(0);
}

void CDelayer::MarkClock() {
  tick_mark_ = clock_.TickCount();
  if (high_resolution_) counter_mark_ = clock_.CounterValue();
}

void CDelayer::RestartTotals() {
  byte_total_ = 0;
  MarkClock();
}

void CDelayer::Reset(bool restart) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  carried_delay_ = 0;
  if (!restart) return;
  MarkClock();
  // A zero last rate lets the next GetBandwidthDelay adopt its rate without restarting the totals
  // again.
  last_rate_ = 0;
  byte_total_ = 0;
  elapsed_ = 0;
}

int32_t CDelayer::SetDutyCycle(int32_t percent) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Out-of-range values leave the stored share unchanged.
  if (percent < 1 || percent > 100) return -1;
  const int32_t previous = duty_percentage_;
  duty_percentage_ = percent;
  return previous;
}

uint32_t CDelayer::SetMaxBandwidth(uint32_t kilobytes_per_second) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const uint32_t previous = max_bandwidth_;
  max_bandwidth_ = kilobytes_per_second;
  return previous;
}

uint32_t CDelayer::GetMaxBandwidth() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return max_bandwidth_;
}

uint32_t CDelayer::GetDutyCycleDelay(int32_t percent) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (percent == 0) percent = duty_percentage_;
  const uint32_t share = static_cast<uint32_t>(percent);
  // Unsigned difference: a wrap of the tick count does no harm.
  const uint32_t elapsed = clock_.TickCount() - tick_mark_;
  // The pause makes working time the given share of the total. For example, 25 % after 100 ms of
  // work gives 75 * 100 / 25 = 300 ms. At 100 % the pause is always 0.
  const uint32_t delay = elapsed <= kDutyCycleMinimumMs ? 0 : (100 - share) * elapsed / share;
  // While the pause is 0 below 100 %, the mark stays put, so short spans add up until they pass
  // the minimum.
  if (delay != 0 || percent == 100) MarkClock();
  return std::min(delay, kDutyCycleCapMs);
}

uint32_t CDelayer::ElapsedSinceMarkMs() {
  if (!high_resolution_) return clock_.TickCount() - tick_mark_;
  const int64_t now = clock_.CounterValue();
  int64_t difference = now - counter_mark_;
  if (difference < 0) {
    // The counter went back: measure from here.
    counter_mark_ = now;
    difference = 0;
  }
  // For example, 2,500,000,000 counts at 1e9 per second give 2500 ms.
  return static_cast<uint32_t>(static_cast<int64_t>(difference * 1000.0 / counter_frequency_));
}

int64_t CDelayer::GetBandwidthDelay(uint32_t bytes, int32_t percent) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (percent == 0) percent = duty_percentage_;
  // The percent scales the limit, so 200 KB/s at 50 % gives a rate of 100 KB/s.
  const double rate = static_cast<double>(max_bandwidth_) * percent / 100.0;
  if (rate != last_rate_) {
    // A changed limit starts a new window; the first one after a reset does not.
    if (last_rate_ > 0) RestartTotals();
    last_rate_ = rate;
  }
  byte_total_ += bytes;
  elapsed_ = ElapsedSinceMarkMs();
  double wait = 0;
  // For example, 512,000 bytes at 100 KB/s may take 512000 * 1000 / 102400 = 5000 ms. After 3000
  // ms the wait is therefore 2000 ms.
  if (elapsed_ > 1.0 && byte_total_ > 512 && rate > 0)
    wait = static_cast<double>(byte_total_) * 1000.0 / (rate * 1024.0) - elapsed_;
  return wait < 0 ? 0 : static_cast<int64_t>(wait);
}

uint32_t CDelayer::Delay(uint32_t slice_ms, int32_t percent, uint32_t bytes,
                         const std::atomic<bool>* stop_flag) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (slice_ms == 0) slice_ms = 1;
  // The pause happens while the lock is held, so every other thread that calls Delay waits too.
  if (GetMaxBandwidth() != 0 && bytes != 0) {
    const int64_t wanted = GetBandwidthDelay(bytes, percent);
    if (wanted == 0) return 0;
    const uint32_t delay = static_cast<uint32_t>(std::min<int64_t>(wanted, kBandwidthCapMs));
    // For example, a delay of 2500 with slices of 1000 gives two slices and then a 500 ms rest.
    // The stop flag is checked before each slice, and a stop also skips the rest. The full decided
    // delay is returned either way.
    const uint32_t slices = delay / slice_ms;
    bool stopped = false;
    for (uint32_t i = 0; i < slices && !stopped; ++i) {
      stopped = stop_flag != nullptr && stop_flag->load();
      if (!stopped) clock_.SleepMilliseconds(slice_ms);
    }
    if (!stopped && delay % slice_ms != 0) clock_.SleepMilliseconds(delay % slice_ms);
    // elapsed_ was measured before the sleep by GetBandwidthDelay.
    if (elapsed_ > kWindowLengthMs) RestartTotals();
    return delay;
  }
  // For example, a total of 4000 with slices of 1000 sleeps 1000 now and carries 3000 into the
  // next call.
  const uint32_t total = GetDutyCycleDelay(percent) + carried_delay_;
  if (total == 0) return 0;
  const uint32_t pause = std::min(slice_ms, total);
  carried_delay_ = total > slice_ms ? total - slice_ms : 0;
  clock_.SleepMilliseconds(pause);
  // Marking after the sleep means the next duty delay measures only working time, not the pause
  // itself.
  MarkClock();
  return pause;
}
