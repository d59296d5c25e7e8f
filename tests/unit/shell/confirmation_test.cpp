#include "shell/confirmation.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "platform/key_reader.hpp"
#include "shell/key_watcher.hpp"
#include "unit/s3client/loopback_client.hpp"
#include "upload/delete_callback.hpp"

namespace {

std::function<int()> Keys(std::deque<int> keys) {
  auto queue = std::make_shared<std::deque<int>>(std::move(keys));
  return [queue] {
    const int key = queue->front();
    queue->pop_front();
    return key;
  };
}

// Types the keys into the watcher one at a time, each once the one before
// was taken, as the watcher's own thread does for a user.
void TypeKeys(CKeyWatcher& watcher, const std::string& keys) {
  for (const char key : keys) {
    while (watcher.HasKey()) std::this_thread::yield();
    watcher.StoreKey(key);
    watcher.SignalKey();
  }
}

}  // namespace

TEST(Confirmation, OnlyLowerCaseYGoesOn) {
  const struct {
    std::deque<int> keys;
    bool go_on;
    int questions;
  } cases[] = {
      {{'Y', 'x', 'y'}, true, 3},
      {{'n'}, false, 1},
      {{'N', platform::kKeyEscape}, false, 2},
      {{platform::kKeyExtendedPrefix, 'H', 'y'}, true, 3},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(AskYesNo("Confirm deletion of ", 4, Keys(c.keys)), c.go_on);
    std::string expected;
    for (int i = 0; i < c.questions; ++i) expected += "Confirm deletion of 4 objects? [y/n] \n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  }
}

// Without a terminal nothing is waited for: the question, why it cannot be
// answered, and a cancel.
TEST(Confirmation, WithoutATerminalCancelsAtOnce) {
  std::atomic<bool> abort{false};
  testing::internal::CaptureStdout();
  ResetConfirmOutcome();
  int answer = 0;
  {
    CKeyWatcher watcher(&abort);
    if (watcher.IsWatching()) {
      testing::internal::GetCapturedStdout();
      GTEST_SKIP() << "the tests run at a terminal";
    }
    answer = ConfirmDeleteCallback(7);
  }
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(LastConfirmOutcome(), ConfirmOutcome::kNoTerminal);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Press 'Esc' to stop ...\n"
            "Confirm deletion of 7 objects? [y/n] \n"
            "Confirming needs a terminal: use -noconfirm to go on without asking.\n");
}

TEST(Confirmation, WithoutAWatcherCancelsAtOnce) {
  ASSERT_EQ(CKeyWatcher::Running(), nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ConfirmDeleteCallback(2), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(LastConfirmOutcome(), ConfirmOutcome::kNoTerminal);
}

TEST(Confirmation, RunningWatcherIsTheInnermost) {
  std::atomic<bool> abort{false};
  testing::internal::CaptureStdout();
  {
    CKeyWatcher outer(&abort);
    {
      CKeyWatcher inner(&abort);
      EXPECT_EQ(CKeyWatcher::Running(), &inner);
    }
    EXPECT_EQ(CKeyWatcher::Running(), &outer);
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(CKeyWatcher::Running(), nullptr);
}

// The keys come from the watcher while it runs: a second reader would race
// its thread for them.
TEST(Confirmation, KeysFromTheWatcher) {
  const struct {
    const char* typed;
    int answer;
    ConfirmOutcome outcome;
  } cases[] = {{"Yxy", 0, ConfirmOutcome::kConfirmed}, {"n", 1, ConfirmOutcome::kDeclined}};
  for (const auto& c : cases) {
    std::atomic<bool> abort{false};
    testing::internal::CaptureStdout();
    CKeyWatcher watcher(&abort);
    std::thread typist(TypeKeys, std::ref(watcher), std::string(c.typed));
    const int answer = ConfirmWithWatcher(watcher, "Confirm deletion of ", 3);
    typist.join();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(LastConfirmOutcome(), c.outcome);
    EXPECT_EQ(out.find("Confirm deletion of 3 objects? [y/n] \n"), 24u) << out;
  }
}

TEST(Confirmation, EscapeFromTheWatcherCancels) {
  std::atomic<bool> abort{false};
  testing::internal::CaptureStdout();
  CKeyWatcher watcher(&abort);
  std::thread escape([&watcher] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    watcher.OnEscape();
  });
  EXPECT_EQ(ConfirmWithWatcher(watcher, "Confirm deletion of ", 3), 1);
  escape.join();
  testing::internal::GetCapturedStdout();
}

namespace {

int ConfirmThroughRunningWatcher(uint64_t count) {
  return ConfirmWithWatcher(*CKeyWatcher::Running(), "Confirm deletion of ", count);
}

struct ConfirmedDelete : LoopbackClient {};

}  // namespace

// A whole delete over a listing: the answer "n" cancels it with code 18
// before any DELETE; "Y", "x", then "y" lets every delete go, reported
// through the delete callback on this thread while workers send them.
TEST_F(ConfirmedDelete, AnswerDecidesWhetherAnythingIsDeleted) {
  const struct {
    const char* typed;
    int32_t internal_error;
    size_t deletes;
    int32_t done;
  } cases[] = {{"n", kInternalErrorCanceled, 0, 0}, {"Yxy", 0, 5, 5}};
  for (const auto& c : cases) {
    client.SetQMaxThreads(3);
    loopback::Server server({}, [](const loopback::Request& request) {
      if (request.method == "GET") {
        return loopback::Fixed("200 OK", ListPage({"a", "b", "c", "d", "e"}))(request);
      }
      return loopback::Fixed("204 No Content")(request);
    });
    Use(server);
    testing::internal::CaptureStdout();
    CKeyWatcher watcher(client.GetAbortFlag());
    std::thread typist(TypeKeys, std::ref(watcher), std::string(c.typed));
    DELETE_CALLBACK_PARMS parms;
    AWS_RESULT_DATA result;
    const uint64_t count = client.DeleteObjectMulti(
        "b", "", "", result, false, false, false, false, "", DeleteObjectCallback, &parms,
        ConfirmThroughRunningWatcher, 0, nullptr, nullptr);
    typist.join();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result.internal_error_code, c.internal_error) << out;
    size_t deletes = 0;
    for (const auto& request : server.Requests()) deletes += request.method == "DELETE" ? 1 : 0;
    EXPECT_EQ(deletes, c.deletes);
    EXPECT_EQ(count, c.deletes);
    EXPECT_EQ(parms.doneCount, c.done);
    EXPECT_EQ(parms.errorCount, 0);
  }
}
