#include "selftest/test_queue.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TestThreads, StopZeroPostsNothing) {
  for (std::size_t threads : {0u, 1u, 2u, 70u}) EXPECT_EQ(test_threads(threads, 500, 0, 0), 0);
}

TEST(TestThreads, NoStopAddsEveryItem) {
  for (std::size_t threads : {0u, 1u, 2u, 70u}) {
    EXPECT_EQ(test_threads(threads, 2000, -1, 0), 2000) << threads << " threads";
  }
  EXPECT_EQ(test_threads(3, 0, -1, 0), 0);
}

TEST(TestThreads, StopsExactlyAtTheStopValue) {
  for (std::size_t threads : {0u, 1u, 2u, 70u}) {
    for (int32_t stop : {1, 17, 999, 1999, 2000}) {
      EXPECT_EQ(test_threads(threads, 2000, stop, 0), stop) << threads << " threads";
    }
  }
  // A stop value beyond the items is never reached: every item counts.
  EXPECT_EQ(test_threads(4, 300, 5000, 0), 300);
  // With a pause before each post the workers keep up; the total still stops.
  EXPECT_EQ(test_threads(2, 20, 7, 1), 7);
}

}  // namespace
