#include "shell/command_timer.hpp"

#include <gtest/gtest.h>

#include "shell/perf_timer.hpp"

namespace {

TEST(CommandTimer, ElapsedTimeFormat) {
  const struct {
    const char* label;
    int64_t milliseconds;
    bool since_previous;
    int64_t previous;
    const char* text;
  } cases[] = {
      {"", 3723004, false, 0, "[Elapsed Time: 01:02:03.0004]"},
      {"", 1234, false, 0, "[Elapsed Time: 00:00:01.0234]"},
      {"", 0, false, 0, "[Elapsed Time: 00:00:00.0000]"},
      {"File Selection", 59999, false, 0, "[File Selection: 00:00:59.0999]"},
      {"Listed Objects in Bucket 'b'", 360000000, false, 0,
       "[Listed Objects in Bucket 'b': 100:00:00.0000]"},
      {"end", 5500, true, 2000, "[end: 00:00:05.0500] [00:00:03.0500]"},
      {"start", 2000, true, 0, "[start: 00:00:02.0000] [00:00:02.0000]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatElapsedTime(c.label, c.milliseconds, c.since_previous, c.previous), c.text);
  }
}

// The loop asks whether the counter is usable before the command timer has
// ever been made; a "no" there left the first timed command unmeasured.
TEST(PerfTimer, CounterFactsAreKnownBeforeAnyTimerIsMade) {
  EXPECT_TRUE(CPerfTimer::IsHighResolution());
  EXPECT_DOUBLE_EQ(CPerfTimer::GetMillisecondsPerTick(), 0.000001);
}

TEST(PerfTimer, StoppedTimerKeepsItsTimeAndContinues) {
  CPerfTimer timer(true);
  EXPECT_TRUE(CPerfTimer::IsHighResolution());
  EXPECT_DOUBLE_EQ(CPerfTimer::GetMillisecondsPerTick(), 0.000001);
  timer.Stop();
  const double measured = timer.GetElapsedMilliseconds();
  EXPECT_GE(measured, 0.0);
  EXPECT_EQ(timer.GetElapsedMilliseconds(), measured);
  timer.Start(false);  // continues from the measured time
  // Every stop takes off the measured start/stop overhead once more, so a
  // continued timer may read a hair below the time it kept.
  EXPECT_GE(timer.GetElapsedMilliseconds(), measured - 0.1);
  timer.Start(true);
  timer.Stop();
  CPerfTimer fresh(false);
  EXPECT_EQ(fresh.GetElapsedMilliseconds(), 0.0);
}

}  // namespace
