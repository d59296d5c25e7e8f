#include "platform/key_reader.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "platform/wake_pipe.hpp"
#include "unit/test_support/new_session.hpp"

namespace {

// The wait has no time limit: a thread in it returns only when the pipe is
// woken or a key comes, so a join that returns shows the wake-up.
int WaitThenWake() {
  platform::WakePipe wake;
  if (!wake.IsValid() || wake.IsWoken()) return 1;
  bool key = true;
  std::thread waiter([&] { key = platform::KeyReader::WaitForKey(wake); });
  wake.Wake();
  waiter.join();
  if (key || !wake.IsWoken()) return 2;
  // Once woken the pipe stays readable: a later wait ends at once as well.
  return platform::KeyReader::WaitForKey(wake) ? 3 : 0;
}

TEST(KeyReader, WakePipeEndsTheWaitWithoutATerminal) {
  EXPECT_EQ(test_support::RunInNewSession(false, [](int) { return WaitThenWake(); }), 0);
}

TEST(KeyReader, WakePipeEndsTheWaitOnATerminal) {
  const int result = test_support::RunInNewSession(true, [](int) {
    platform::KeyReaderSession session;
    if (!session.IsOpen()) return 10;
    return WaitThenWake();
  });
  EXPECT_EQ(result, 0);
}

TEST(KeyReader, TypedKeysEndTheWaitAndReadBack) {
  const int result = test_support::RunInNewSession(true, [](int keyboard) {
    platform::KeyReaderSession session;
    if (!session.IsOpen()) return 10;
    platform::WakePipe wake;
    // A lone Esc, an arrow key (never taken for Esc) and a letter.
    if (write(keyboard, "\x1b", 1) != 1) return 11;
    if (!platform::KeyReader::WaitForKey(wake)) return 1;
    if (platform::KeyReader::ReadKey() != platform::kKeyEscape) return 2;
    if (write(keyboard, "\x1b[Aq", 4) != 4) return 11;
    if (!platform::KeyReader::WaitForKey(wake)) return 3;
    if (platform::KeyReader::ReadKey() != platform::kKeyExtendedPrefix) return 4;
    if (platform::KeyReader::ReadKey() != 'A') return 5;
    if (!platform::KeyReader::WaitForKey(wake)) return 6;
    return platform::KeyReader::ReadKey() == 'q' ? 0 : 7;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
