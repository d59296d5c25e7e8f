#include "platform/interrupt_signals.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// Each case runs in a child process: the handlers, once installed, and an
// end request stay for the whole process.
void Check(bool condition) {
  if (!condition) std::_Exit(1);
}

bool WakeupReadable() {
  struct pollfd wakeup {
    platform::InterruptWakeupFd(), POLLIN, 0
  };
  return poll(&wakeup, 1, 0) == 1;
}

TEST(InterruptSignalsDeathTest, CtrlCSetsTheRunningCommandsAbortFlagOnly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::InstallInterruptHandlers();
        std::atomic<bool> abort_flag{false};
        {
          const platform::AbortFlagsOnInterrupt command({&abort_flag});
          raise(SIGINT);
          Check(abort_flag.load() && platform::InterruptCount() == 1u);
          Check(WakeupReadable());
          platform::DrainInterruptWakeup();
          Check(!WakeupReadable());
        }
        abort_flag.store(false);
        raise(SIGINT);  // at the prompt: counted, no command to stop
        Check(!abort_flag.load() && platform::InterruptCount() == 2u);
        Check(!platform::EndRequested());
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(InterruptSignalsDeathTest, TermAndHangUpRequestTheEndAndStopTheCommand) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          platform::InstallInterruptHandlers();
          std::atomic<bool> running{false};
          {
            const platform::AbortFlagsOnInterrupt command({&running});
            raise(signal_number);
            Check(running.load() && platform::EndRequested());
          }
          // A command that starts after the request is stopped at once.
          std::atomic<bool> next{false};
          const platform::AbortFlagsOnInterrupt command({&next});
          Check(next.load() && platform::InterruptCount() == 0u);
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), "")
        << signal_number;
  }
}

TEST(InterruptSignalsDeathTest, SleepIsCutShortByCtrlC) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::InstallInterruptHandlers();
        Check(!platform::SleepUnlessInterrupted(std::chrono::milliseconds(20)));
        // Pressed until the sleep has ended: a press before the sleep began
        // is not one it must see, however late this thread got to it.
        std::atomic<bool> ended{false};
        std::thread presser([&ended] {
          while (!ended.load()) {
            kill(getpid(), SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        });
        const bool cut = platform::SleepUnlessInterrupted(std::chrono::minutes(10));
        ended = true;
        presser.join();
        Check(cut);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(InterruptSignalsDeathTest, SignalsIgnoredAtStartStayIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        platform::InstallInterruptHandlers();
        struct sigaction hangup {};
        struct sigaction interrupt {};
        sigaction(SIGHUP, nullptr, &hangup);
        sigaction(SIGINT, nullptr, &interrupt);
        Check(hangup.sa_handler == SIG_IGN);
        Check(interrupt.sa_handler != SIG_DFL && interrupt.sa_handler != SIG_IGN);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
