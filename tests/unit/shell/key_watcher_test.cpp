#include "shell/key_watcher.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/interrupt_signals.hpp"
#include "unit/test_support/new_session.hpp"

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

// Without a terminal there is nothing to read: no thread runs and nothing
// polls; the watcher still clears the flags.
TEST(KeyWatcher, NoThreadWithoutATerminal) {
  const int result = test_support::RunInNewSession(false, [](int) {
    std::atomic<bool> abort{true};
    CKeyWatcher watcher(&abort);
    return (watcher.IsWatching() ? 1 : 0) + (abort.load() ? 2 : 0);
  });
  EXPECT_EQ(result, 0);
}

// On a terminal the thread waits for keys with no time limit, so the end of
// a watcher that saw no key (a join that returns at all) is its wake-up.
TEST(KeyWatcher, OnATerminalStopWakesTheWaitingThread) {
  const int result = test_support::RunInNewSession(true, [](int) {
    std::atomic<bool> abort{false};
    {
      CKeyWatcher watcher(&abort);
      if (!watcher.IsWatching()) return 1;
    }
    return abort.load() ? 2 : 0;
  });
  EXPECT_EQ(result, 0);
}

// Esc typed on the terminal stops the command; other keys (an arrow key
// included) are announced and kept.
TEST(KeyWatcher, OnATerminalEscapeAbortsAndOtherKeysAreAnnounced) {
  const int result = test_support::RunInNewSession(true, [](int keyboard) {
    std::atomic<bool> abort{false};
    std::atomic<bool> extra{false};
    CKeyWatcher watcher(&abort, {&extra});
    if (!watcher.IsWatching()) return 1;
    if (write(keyboard, "p", 1) != 1) return 11;
    if (!watcher.GetKeyEvent().Wait(std::chrono::seconds(30))) return 2;
    if (watcher.TakeKey() != 'p' || abort.load()) return 3;
    if (write(keyboard, "\x1b[B", 3) != 3) return 11;
    if (!watcher.GetKeyEvent().Wait(std::chrono::seconds(30))) return 4;
    if (abort.load()) return 5;
    if (write(keyboard, "\x1b", 1) != 1) return 11;
    for (int i = 0; i < 3000 && !abort.load(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return (abort.load() && extra.load()) ? 0 : 6;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
