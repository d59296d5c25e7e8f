#include "shell/key_watcher.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(KeyWatcher, ClearsFlagsAndAnnouncesItself) {
  std::atomic<bool> abort{true};
  std::atomic<bool> extra{true};
  testing::internal::CaptureStdout();
  {
    CKeyWatcher watcher(&abort, {&extra});
    EXPECT_FALSE(abort.load());
    EXPECT_FALSE(extra.load());
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Press 'Esc' to stop ...\n");
}

TEST(KeyWatcher, EscapeSetsEveryFlagWithoutKeyEvent) {
  std::atomic<bool> abort{false};
  std::atomic<bool> extra{false};
  testing::internal::CaptureStdout();
  CKeyWatcher watcher(&abort, {&extra});
  testing::internal::GetCapturedStdout();
  watcher.OnEscape();
  EXPECT_TRUE(abort.load());
  EXPECT_TRUE(extra.load());
  EXPECT_FALSE(watcher.GetKeyEvent().IsSignalled());
}

TEST(KeyWatcher, KeyIsTakenOnce) {
  std::atomic<bool> abort{false};
  testing::internal::CaptureStdout();
  CKeyWatcher watcher(&abort);
  testing::internal::GetCapturedStdout();
  watcher.StoreKey('p');
  watcher.SignalKey();
  EXPECT_TRUE(watcher.GetKeyEvent().Wait(std::chrono::milliseconds(100)));
  EXPECT_EQ(watcher.TakeKey(), 'p');
  EXPECT_EQ(watcher.TakeKey(), 0);
}

TEST(KeyWatcher, StopsWithinOnePollPeriod) {
  std::atomic<bool> abort{false};
  testing::internal::CaptureStdout();
  auto* watcher = new CKeyWatcher(&abort);
  testing::internal::GetCapturedStdout();
  const auto start = std::chrono::steady_clock::now();
  delete watcher;
  const auto took = std::chrono::steady_clock::now() - start;
  // Generous bound: it must not wait for anything like the old 10 s limit.
  EXPECT_LT(took, std::chrono::seconds(2));
}

}  // namespace
