/*
 * Drives CDelayer with FakeClock, so every delay is computed from known millisecond counts and
 * sleeps are recorded instead of taken. CDelayer combines two limits. A bandwidth limit in KB/s
 * yields the time the counted bytes need at that rate, minus the time already passed. A duty-cycle
 * percent yields a pause in proportion to the time worked. Delay sleeps the result in slices of
 * its first argument, caps the pause and takes no slice once the stop flag is set.
 */
#include "foundation/bandwidth_throttle.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock moved by hand; the counter runs in milliseconds. Sleeps are only
// recorded.
class FakeClock : public DelayerClock {
 public:
  // A frequency of 1000 makes the counter count milliseconds; 0 makes CDelayer use the tick count
  // alone.
  explicit FakeClock(int64_t frequency = 1000) : frequency_(frequency) {}
  uint32_t TickCount() override { return tick; }
  int64_t CounterValue() override { return counter; }
  int64_t CounterFrequency() override { return frequency_; }
  void SleepMilliseconds(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
  // Tick and counter move together, so both clocks agree on every elapsed time.
  void Advance(uint32_t milliseconds) {
    tick += milliseconds;
    counter += milliseconds;
  }

  // Public so that a test can place the tick just before its 32-bit wrap.
  uint32_t tick = 5000;
  int64_t counter = 5000;
  std::vector<uint32_t> sleeps;

 private:
  int64_t frequency_;
};

TEST(Delayer, NewThrottleAndDutyCycleSetting) {
  FakeClock clock;
  CDelayer delayer(clock);
  // A new delayer has no bandwidth limit (0) and a duty cycle of 100. Each setter returns the
  // previous value, and a percent outside 1 to 100 gives -1 without changing the setting.
  EXPECT_EQ(delayer.GetMaxBandwidth(), 0u);
  EXPECT_EQ(delayer.SetDutyCycle(0), -1);
  EXPECT_EQ(delayer.SetDutyCycle(101), -1);
  EXPECT_EQ(delayer.SetDutyCycle(40), 100);
  EXPECT_EQ(delayer.SetDutyCycle(100), 40);
  EXPECT_EQ(delayer.SetMaxBandwidth(100), 0u);
  EXPECT_EQ(delayer.SetMaxBandwidth(7), 100u);
}

TEST(Delayer, BandwidthWaitIsTimeAtLimitMinusTimePassed) {
  // Limit 100 KB/s: 204800 bytes need 2000 ms.
  const struct {
    int64_t frequency;  // 0: tick count only
    uint32_t after_ms;
    uint32_t bytes;
    int64_t wait;
  } cases[] = {
      {1000, 1000, 204800, 1000}, {1000, 3000, 204800, 0}, {0, 1000, 204800, 1000},
      {1000, 1000, 512, 0},       {1000, 1, 204800, 0},    {1000, 2, 204800, 1998},
  };
  // 100 KB/s is 102400 bytes per second, so 512 bytes need 5 ms and owe nothing after 1000 ms. The
  // expected values show no wait after only 1 ms, while after 2 ms the full 2000 ms less 2 is
  // owed.
  for (const auto& c : cases) {
    FakeClock clock(c.frequency);
    CDelayer delayer(clock);
    delayer.SetMaxBandwidth(100);
    clock.Advance(c.after_ms);
    EXPECT_EQ(delayer.GetBandwidthDelay(c.bytes, 100), c.wait) << c.after_ms << " " << c.bytes;
  }
}

TEST(Delayer, PauseIsCappedAndSlept) {
  FakeClock clock;
  CDelayer delayer(clock);
  delayer.SetMaxBandwidth(1);  // 1 KB/s
  clock.Advance(1000);
  // 26 KB need 26000 ms; 25000 remain, cut to 10000 in slices of 500.
  EXPECT_EQ(delayer.Delay(500, 100, 26 * 1024, nullptr), 10000u);
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>(20, 500));
}

TEST(Delayer, PauseSlicesAndRemainder) {
  FakeClock clock;
  CDelayer delayer(clock);
  delayer.SetMaxBandwidth(1);
  clock.Advance(1000);
  // 2234 ms needed from the mark, 1000 passed: 1234 = two slices and 234.
  EXPECT_EQ(delayer.Delay(500, 100, 2234 * 1024 / 1000 + 1, nullptr), 1234u);
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{500, 500, 234}));
}

TEST(Delayer, StopFlagEndsPauseAtOnce) {
  FakeClock clock;
  CDelayer delayer(clock);
  delayer.SetMaxBandwidth(1);
  clock.Advance(1000);
  std::atomic<bool> stop{true};
  // The return still reports the capped 10000 ms pause, but because the flag is set no slice is
  // slept.
  EXPECT_EQ(delayer.Delay(500, 100, 26 * 1024, &stop), 10000u);
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(Delayer, LongWindowRestartsAfterPause) {
  FakeClock clock;
  CDelayer delayer(clock);
  delayer.SetMaxBandwidth(1);
  clock.Advance(21000);
  // 22 * 1024 bytes need 22000 ms and 21000 have passed, so 1000 is slept.
  EXPECT_EQ(delayer.Delay(500, 100, 22 * 1024, nullptr), 1000u);
  // The window starts afresh: 1024 bytes 1000 ms later need nothing more.
  clock.Advance(1000);
  EXPECT_EQ(delayer.GetBandwidthDelay(1024, 100), 0);
}

TEST(Delayer, ChangedLimitRestartsWindow) {
  FakeClock clock;
  CDelayer delayer(clock);
  delayer.SetMaxBandwidth(100);
  clock.Advance(1000);
  // The values show the new window starts at the first count after the change: 51200 bytes 1000 ms
  // later owe nothing. 500 ms on, the 102400 bytes counted need 2000 ms at 50 KB/s, and less the
  // 500 passed that gives 1500.
  EXPECT_EQ(delayer.GetBandwidthDelay(204800, 100), 1000);
  delayer.SetMaxBandwidth(50);
  clock.Advance(1000);
  // New window: only these bytes count, and no time has passed since it began.
  EXPECT_EQ(delayer.GetBandwidthDelay(51200, 100), 0);
  clock.Advance(500);
  EXPECT_EQ(delayer.GetBandwidthDelay(51200, 100), 1500);
}

TEST(Delayer, DutyCycleRule) {
  FakeClock clock;
  CDelayer delayer(clock);
  // At 100 % nothing is slept, with or without bytes.
  clock.Advance(1000);
  // With no bandwidth limit set, bytes alone add no pause.
  EXPECT_EQ(delayer.Delay(500, 100, 0, nullptr), 0u);
  EXPECT_EQ(delayer.Delay(500, 0, 4096, nullptr), 0u);
  // At 50 % after 1000 ms: 500 slept, 500 carried to the next call.
  clock.Advance(1000);
  // 50 % after 1000 ms owes 1000 ms. The fake clock does not move while sleeping, so the second
  // call sleeps the other 500 and the third finds nothing owed.
  EXPECT_EQ(delayer.Delay(500, 50, 0, nullptr), 500u);
  EXPECT_EQ(delayer.Delay(500, 50, 0, nullptr), 500u);
  EXPECT_EQ(delayer.Delay(500, 50, 0, nullptr), 0u);
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{500, 500}));
}

TEST(Delayer, DutyCycleDelayValues) {
  const struct {
    uint32_t elapsed;
    int32_t percent;
    uint32_t delay;
  } cases[] = {{25, 50, 0}, {26, 50, 26}, {1000, 25, 3000}, {5000, 50, 4000}, {1000, 100, 0}};
  for (const auto& c : cases) {
    FakeClock clock;
    CDelayer delayer(clock);
    clock.Advance(c.elapsed);
    EXPECT_EQ(delayer.GetDutyCycleDelay(c.percent), c.delay) << c.elapsed << " " << c.percent;
  }
}

TEST(Delayer, TickWrapKeepsElapsedTime) {
  FakeClock clock(0);
  clock.tick = 0xFFFFFF00u;
  CDelayer delayer(clock);
  // 0xFFFFFF00 + 1000 wraps the 32-bit tick to 744, yet unsigned subtraction still gives 1000 ms
  // elapsed, which at 50 % owes 1000 ms.
  clock.Advance(0x100 + 744);  // 1000 ms, across the wrap
  EXPECT_EQ(delayer.GetDutyCycleDelay(50), 1000u);
}

}  // namespace
