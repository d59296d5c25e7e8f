/*
 * Checks the process-wide clock offset. AdjustClockOffset subtracts a measured skew and returns
 * the offset from before the change. Its second argument names the offset a request was dated
 * with, so repeat reports of one skew are applied once. GetHTTPDateNow dates a request with the
 * offset applied.
 */
#include "foundation/clock_offset.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

#include "foundation/time_texts.hpp"

namespace {

// The offset is process-wide: every test leaves it at 0.
class ClockOffset : public ::testing::Test {
 protected:
  // Adjusting by the current offset subtracts it, which leaves 0.
  void SetUp() override { AdjustClockOffset(GetClockOffset()); }
  void TearDown() override { AdjustClockOffset(GetClockOffset()); }
};

TEST_F(ClockOffset, CorrectionsAddUp) {
  EXPECT_EQ(AdjustClockOffset(300), 0);
  EXPECT_EQ(AdjustClockOffset(-20), -300);
  EXPECT_EQ(GetClockOffset(), -280);
}

TEST_F(ClockOffset, SameSkewFromManyThreadsCorrectsOnce) {
  AdjustClockOffset(-10);  // offset 10, the one every request was dated with
  std::vector<std::thread> threads;
  // The result -290 = 10 - 300 shows that the correction is applied once, whichever thread comes
  // first.
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { AdjustClockOffset(300, 10); });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(GetClockOffset(), -290);
}

TEST_F(ClockOffset, NoCorrectionIsLost) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([] {
      for (int n = 0; n < 1000; ++n) AdjustClockOffset(-1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(GetClockOffset(), 4000);
}

TEST_F(ClockOffset, ExtremeSkewsSaturate) {
  // The offset stops at the largest 32-bit value instead of wrapping.
  AdjustClockOffset(-2147483647);
  AdjustClockOffset(-1000);
  EXPECT_EQ(GetClockOffset(), 2147483647);
}

TEST_F(ClockOffset, RequestDateAddsTheOffset) {
  AdjustClockOffset(300);
  int64_t seconds = 0;
  int32_t used = 0;
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  // The offset -300 is added to the current time: seconds + 300 lies between the two readings, and
  // the date text is that value formatted, which parses back.
  const std::string date = GetHTTPDateNow(&seconds, &used);
  const int64_t after = static_cast<int64_t>(std::time(nullptr));
  EXPECT_EQ(used, -300);
  EXPECT_GE(seconds + 300, before);
  EXPECT_LE(seconds + 300, after);
  EXPECT_EQ(date, TimeT_2_HTTP_Date(seconds));
  EXPECT_FALSE(HTTP_Date_2_PTime(date).is_not_a_date_time());
}

}  // namespace
