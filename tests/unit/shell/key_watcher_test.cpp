#include "shell/key_watcher.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "platform/interrupt_signals.hpp"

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

TEST(KeyWatcherDeathTest, CtrlCActsAsEscape) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::InstallInterruptHandlers();
        std::atomic<bool> abort{false};
        std::atomic<bool> extra{false};
        {
          CKeyWatcher watcher(&abort, {&extra});
          raise(SIGINT);
        }
        const bool both_set = abort.load() && extra.load();
        // Once the watcher is gone its flags are left alone.
        extra.store(false);
        raise(SIGINT);
        std::_Exit(both_set && !extra.load() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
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
