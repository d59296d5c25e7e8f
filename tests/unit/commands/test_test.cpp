#include "commands/test.hpp"

#include <gtest/gtest.h>

#include "commands/command_words.hpp"
#include "s3client/aws_client.hpp"
#include "selftest/check_counters.hpp"
#include "shell/command_table.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

struct TestRun {
  int status;
  std::string out;
};

TestRun RunTest(const CommandArgs& args, AWS& aws) {
  testing::internal::CaptureStdout();
  const int status = Command_test(args, aws, nullptr);
  return {status, testing::internal::GetCapturedStdout()};
}

const char* const kSummary =
    "\nTests: 424\nFailed Tests: 0\n\n------------------------------------------\n"
    "Testing expression parser (muParserX) ... \n";

class TestCommand : public ::testing::Test {
 protected:
  test_support::TempHome home_;
  AWS aws_{"", "", ""};
};

TEST_F(TestCommand, WithoutConnectionTestsEveryCheckPasses) {
  const TestRun run = RunTest({"test", "-nc"}, aws_);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Test excludes S3 connection tests.\nTesting started... \n", 0), 0u);
  EXPECT_NE(run.out.find(kSummary), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Testing thread queue"), std::string::npos);
  // A second run counts from 0 again.
  const TestRun again = RunTest({"test", "-nc"}, aws_);
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find(kSummary), std::string::npos);
}

TEST_F(TestCommand, FailedChecksMakeTheStatusOne) {
  setenv("NONEXISTANT", "x", 1);
  const TestRun run = RunTest({"test", "-nc"}, aws_);
  unsetenv("NONEXISTANT");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("\nTests: 424\nFailed Tests: 3\n"), std::string::npos);
}

TEST_F(TestCommand, BucketFlagWithoutNameRunsNothing) {
  for (const char* flag : {"-bucket:", "-bucket", "/BUCKET:"}) {
    ResetTestCounters();
    const TestRun run = RunTest({"test", flag}, aws_);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "ERROR: -bucket: needs the name of a bucket, as in test -bucket:NAME\n");
    EXPECT_EQ(TestCounters().checks_made, 0);
  }
}

TEST(TestCommandTable, RegisteredWithItsHelp) {
  RegisterCommands();
  EXPECT_EQ(CommandTable().at("test"), &Command_test);
  EXPECT_EQ(HelpTable().at("test"), &Help_test);
}

}  // namespace
