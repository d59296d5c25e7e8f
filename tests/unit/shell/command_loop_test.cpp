#include "shell/command_loop.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "s3client/aws_client.hpp"
#include "shell/command_table.hpp"
#include "shell/shell_state.hpp"

namespace {

std::vector<CommandArgs> g_calls;

int Succeeds(CommandArgs args, AWS&, int*) {
  g_calls.push_back(args);
  return 0;
}
int Fails(CommandArgs args, AWS&, int*) {
  g_calls.push_back(args);
  return 1;
}
int ReturnsOtherStatus(CommandArgs args, AWS&, int*) {
  return std::stoi(args.at(1));
}
int Throws(CommandArgs, AWS&, int*) {
  throw std::runtime_error("boom");
}
int SetsAbort(CommandArgs, AWS& aws, int*) {
  aws.SetAbortFlag(true);
  return 0;
}

class CommandLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetShellState();
    g_calls.clear();
    CommandTable()["ok"] = Succeeds;
    CommandTable()["fail"] = Fails;
    CommandTable()["throw"] = Throws;
    CommandTable()["status"] = ReturnsOtherStatus;
    CommandTable()["abort"] = SetsAbort;
    CommandTable()["pause"] = Succeeds;
    CommandTable()["reseterrorstatus"] = [](CommandArgs, AWS&, int*) {
      ClearBatchError();
      return 0;
    };
  }
  void TearDown() override { ResetShellState(); }

  LoopEnd Run(const std::vector<std::string>& lines) {
    ReplaceCommandQueue(lines);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const LoopEnd end = RunCommandLoop(aws_, true);
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
    return end;
  }

  AWS aws_{"", "", ""};
  std::string out_;
  std::string err_;
};

TEST_F(CommandLoopTest, QueuedFailureSetsExitStatus) {
  EXPECT_EQ(Run({"fail", "ok"}), LoopEnd::kNormal);
  EXPECT_EQ(GetExitStatus(), 1);
  EXPECT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(out_, "\n/>fail\n\n/>ok\n\n/>");
}

TEST_F(CommandLoopTest, FailureAsLastQueuedLineCounts) {
  Run({"ok", "fail"});
  EXPECT_EQ(GetExitStatus(), 1);
}

TEST_F(CommandLoopTest, OnErrorSkipSkipsUntilExemptLine) {
  SetOnErrorSkip(true);
  Run({"fail", "ok", "pause 5", "pause", "ok"});
  // "pause" alone runs and succeeds, so the last ok runs too.
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[1], (CommandArgs{"pause"}));
  EXPECT_NE(out_.find("Command skipped because of previous error. Use 'OnErrorSkip OFF' to "
                      "disable skipping commands after error. See Corvantis help for more info.\n"),
            std::string::npos);
  EXPECT_EQ(GetExitStatus(), 1);  // the batch error stays until reset
}

// A handler that ends with another status than 0 or 1 has failed: the
// program's exit status is 1, in a batch as at the prompt.
TEST_F(CommandLoopTest, AnyOtherStatusIsAFailure) {
  for (const char* status : {"2", "-6", "250", "256"}) {
    ResetShellState();
    Run({std::string("status ") + status, "ok"});
    EXPECT_EQ(GetExitStatus(), 1) << status;
    SetBatchMode(false);
    SetLastStatus(std::stoi(status));
    EXPECT_EQ(GetExitStatus(), 1) << status;
  }
}

TEST_F(CommandLoopTest, ResetErrorStatusFromQueueClearsBatchError) {
  Run({"fail", "reseterrorstatus"});
  EXPECT_EQ(GetExitStatus(), 0);
}

TEST_F(CommandLoopTest, UnknownWordCountsAsAFailedCommand) {
  Run({"ok", "nosuch"});
  EXPECT_EQ(err_, "Did not understand command \"nosuch\"\n");
  EXPECT_EQ(GetLastStatus(), 1);
  EXPECT_EQ(GetExitStatus(), 1);
}

TEST_F(CommandLoopTest, UnknownWordIsSkippedLikeAFailureWithOnErrorSkip) {
  SetOnErrorSkip(true);
  Run({"nosuch", "ok"});
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(GetExitStatus(), 1);
}

TEST_F(CommandLoopTest, ZeroByteInALineIsShownNotCut) {
  Run({std::string("ls\0x -a", 7)});
  EXPECT_EQ(out_, "\n/>ls\\0x -a\n\n/>");
  EXPECT_EQ(err_, "Did not understand command \"ls\\0x\"\n");
}

TEST_F(CommandLoopTest, CommandWordIsLowerCasedAndTokensPassed) {
  Run({"OK \"a b\" c"});
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], (CommandArgs{"ok", "a b", "c"}));
  EXPECT_EQ(GetLastCommandLine(), "OK \"a b\" c");
}

TEST_F(CommandLoopTest, RuntimeErrorEndsTheProgram) {
  EXPECT_EQ(Run({"throw", "ok"}), LoopEnd::kRuntimeError);
  EXPECT_EQ(err_, "ERROR: boom\n");
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(CommandLoopTest, AbortFlagClearedAfterCommand) {
  Run({"abort"});
  EXPECT_FALSE(aws_.IsAborted());
}

TEST_F(CommandLoopTest, PendingCommandRunsWithoutPrompt) {
  SetPendingCommand("ok x");
  Run({});
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(out_, "ok x\n\n/>");
}

}  // namespace
