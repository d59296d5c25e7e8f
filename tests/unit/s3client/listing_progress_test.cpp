#include "s3client/listing_progress.hpp"

#include <gtest/gtest.h>

TEST(ListingProgress, LinesComeAfterEnoughEntriesAndTime) {
  ProgressPrintState state;
  state.Start(1000);
  const struct {
    uint32_t count;
    uint32_t now;
    bool due;
  } steps[] = {
      {1000, 50000, false},   // not more than 1000 entries yet
      {1500, 20000, false},   // too early (19 s), but the count is taken
      {2345, 31001, false},   // 845 more only
      {2600, 31002, true},    // 30 s and 1100 entries on
      {4000, 61002, false},   // the second line waits more than 30 s...
      {5100, 61003, true},    // ...and 1000 entries more
      {7000, 121003, false},  // the third waits more than 60 s
      {8100, 121004, true},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(state.Due(step.count, 1000, step.now), step.due) << step.count;
  }
  EXPECT_EQ(state.prints, 3u);
}
