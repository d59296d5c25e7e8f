/*
 * Tests trace logging by pointing the log sink at a function that collects each written line,
 * prefixed with its level, so tests can compare the exact lines. The fixture saves the sink and
 * trace level before each test and restores both after it, so a test that changes the level or
 * clears the sink leaves the next test unaffected. Lines are compared in order, so ENTER must come
 * before EXIT.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "s3client/trace_log.hpp"

namespace {

// Kept at namespace scope because the sink is set as a plain function, which cannot reach a test's
// members; SetUp clears it.
std::vector<std::string> g_lines;
// Level 3 with text "AWS::Send(178) - ENTER" is stored as "3 AWS::Send(178) - ENTER".
void CollectLine(const std::string& text, int level) {
  g_lines.push_back(std::to_string(level) + " " + text);
}

class FunctionTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_sink_ = GetLogSink();
    saved_level_ = GetTraceLevel();
    g_lines.clear();
    SetLogSink(CollectLine);
  }
  void TearDown() override {
    SetLogSink(saved_sink_);
    SetTraceLevel(saved_level_);
  }

 private:
  LogSinkFunction saved_sink_ = nullptr;
  int saved_level_ = 0;
};

TEST_F(FunctionTrace, WritesEnterAndExitAtLevelThree) {
  SetTraceLevel(3);
  { CFunctionTrace trace("AWS::Send(178)"); }
  EXPECT_EQ(g_lines,
            (std::vector<std::string>{"3 AWS::Send(178) - ENTER", "3 AWS::Send(178) - EXIT"}));
}

TEST_F(FunctionTrace, SilentBelowLevelThree) {
  SetTraceLevel(2);
  { CFunctionTrace trace("AWS::Send(178)"); }
  EXPECT_TRUE(g_lines.empty());
}

// A trace made at level 2 writes no ENTER, and raising the level before its scope ends still
// brings an EXIT, shown here without the name.
TEST_F(FunctionTrace, ScopeEnteredBelowLevelThreeLogsExitAlone) {
  SetTraceLevel(2);
  {
    CFunctionTrace trace("AWS::Send(178)");
    SetTraceLevel(3);
  }
  EXPECT_EQ(g_lines, (std::vector<std::string>{"3  - EXIT"}));
}

TEST_F(FunctionTrace, MessagesPassTheirLevel) {
  const struct {
    int trace_level;
    int message_level;
    bool written;
  } cases[] = {{1, 2, false}, {2, 2, true}, {2, 3, false}, {3, 3, true}, {3, 2, true}};
  for (const auto& c : cases) {
    g_lines.clear();
    SetTraceLevel(c.trace_level);
    LogMessage("Recalculating MD5...", c.message_level);
    EXPECT_EQ(g_lines.size(), c.written ? 1u : 0u) << c.trace_level << " " << c.message_level;
  }
  SetLogSink(nullptr);
  g_lines.clear();
  LogMessage("no sink", 2);
  EXPECT_TRUE(g_lines.empty());
  EXPECT_EQ(TraceText("Checking result_data...", "Command_s3put(1132)"),
            "Checking result_data...:Command_s3put(1132)");
  EXPECT_EQ(TraceText("", "AWS::PutObject(385)"), "AWS::PutObject(385)");
}

}  // namespace
