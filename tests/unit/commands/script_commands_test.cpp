#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "commands/exec.hpp"
#include "commands/onerrorskip.hpp"
#include "commands/pause.hpp"
#include "commands/reseterrorstatus.hpp"
#include "commands/showerrorstatus.hpp"
#include "s3client/aws_client.hpp"
#include "shell/script_file.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

std::string RunCommand(CommandHandler handler, const CommandArgs& args, int& result) {
  AWS aws("", "", "");
  testing::internal::CaptureStdout();
  result = handler(args, aws, nullptr);
  return testing::internal::GetCapturedStdout();
}

TEST(ScriptFile, LinesFollowTheFormat) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ls\n\n# comment\n\tpwd\n", {"ls", "pwd"}},
      {"\xEF\xBB\xBFls -l\r\nput a b # not a comment\r\n", {"ls -l", "put a b # not a comment"}},
      {"a\tb\n  c  ", {"a b", "c"}},
      {"", {}},
      {"  # indented comment\n\xEF\xBB\xBF# comment after a mark\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptLines(c.content), c.lines) << c.content;
}

TEST(ScriptFile, OnlyValidUTF8IsText) {
  EXPECT_TRUE(IsValidScriptText("ls\n"));
  EXPECT_TRUE(IsValidScriptText("put \xC3\xA9t\xC3\xA9.txt\n"));
  EXPECT_FALSE(IsValidScriptText("put \xE9t\xE9.txt\n"));
  EXPECT_FALSE(IsValidScriptText("\xC3"));
}

TEST(ScriptFile, ReadErrorsAreReported) {
  test_support::TempHome folder;
  const std::string bad = folder.Path() + "/latin1.txt";
  std::ofstream(bad) << "ls \xE9\n";
  std::vector<std::string> lines;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ReadCommandFile(bad, lines));
  EXPECT_FALSE(ReadCommandFile(folder.Path() + "/missing.txt", lines));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Error reading " + bad +
                      ". This file is not a valid text file saved with ANSI or UTF-8 encoding.\n"),
            std::string::npos);
  EXPECT_NE(said.find("Could not open " + folder.Path() + "/missing.txt. "), std::string::npos);
  EXPECT_TRUE(lines.empty());
}

// Devices, pipes and huge files are refused before anything is read: a pipe
// without a writer never blocks, and a sparse file one byte over the limit
// costs nothing to make.
TEST(ScriptFile, OnlyRegularFilesOfSaneSizeAreRead) {
  test_support::TempHome folder;
  const std::string pipe = folder.Path() + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string huge = folder.Path() + "/huge.txt";
  std::ofstream(huge).close();
  ASSERT_EQ(::truncate(huge.c_str(), (64 << 20) + 1), 0);
  std::vector<std::string> lines;
  testing::internal::CaptureStdout();
  for (const std::string& path : {std::string("/dev/zero"), pipe, folder.Path(), huge}) {
    EXPECT_FALSE(ReadCommandFile(path, lines)) << path;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error reading /dev/zero. This is not a regular file.\n"
            "Error reading " +
                pipe +
                ". This is not a regular file.\n"
                "Error reading " +
                folder.Path() +
                ". This is not a regular file.\n"
                "Error reading " +
                huge + ". The file is larger than 64 MiB.\n");
  EXPECT_TRUE(lines.empty());
}

TEST(ExecCommand, ReplacesTheQueueOnlyWhenTheFileWasRead) {
  test_support::TempHome folder;
  const std::string script = folder.Path() + "/s.txt";
  std::ofstream(script) << "ls\n# c\npwd\n";
  ResetShellState();
  CommandQueue().push_back("waiting");
  int result = -1;
  RunCommand(Command_exec, {"exec", folder.Path() + "/none"}, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(CommandQueue().size(), 1u);
  const std::string said = RunCommand(Command_exec, {"exec", script}, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(said, "Loading and executing commands from file: " + script + "\n");
  EXPECT_EQ(std::vector<std::string>(CommandQueue().begin(), CommandQueue().end()),
            (std::vector<std::string>{"ls", "pwd"}));
  RunCommand(Command_exec, {"exec"}, result);
  EXPECT_EQ(result, 1);
  ResetShellState();
}

TEST(BatchCommands, OnErrorSkipAndErrorStatus) {
  ResetShellState();
  struct Case {
    CommandHandler handler;
    CommandArgs args;
    int result;
    std::string output;
  };
  const Case cases[] = {
      {Command_onerrorskip, {"onerrorskip"}, 0, "OnErrorSkip is OFF\n"},
      {Command_onerrorskip, {"onerrorskip", "On"}, 0, "OnErrorSkip is ON\n"},
      {Command_onerrorskip,
       {"onerrorskip", "maybe"},
       1,
       "Use ON or OFF values for OnErrorSkip (e.g. OnErrorSkip ON or OnErrorSkip OFF)\n"},
      {Command_onerrorskip, {"onerrorskip"}, 0, "OnErrorSkip is ON\n"},
      {Command_onerrorskip, {"onerrorskip", "OFF", "x"}, 0, "OnErrorSkip is OFF\n"},
      {Command_reseterrorstatus, {"reseterrorstatus", "x"}, 1, "Command error.\n"},
      {Command_showerrorstatus, {"showerrorstatus", "x"}, 1, "Command error.\n"},
      {Command_showerrorstatus, {"showerrorstatus"}, 0, "Error status is : OK\n"},
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(RunCommand(c.handler, c.args, result), c.output) << c.args[0];
    EXPECT_EQ(result, c.result) << c.args[0];
  }
  SetBatchMode(true);
  SetBatchError(1);
  int result = -1;
  EXPECT_EQ(RunCommand(Command_showerrorstatus, {"showerrorstatus"}, result),
            "Error status is : FAILURE\n");
  EXPECT_EQ(RunCommand(Command_reseterrorstatus, {"reseterrorstatus"}, result),
            "Error status reset.\n");
  EXPECT_EQ(GetBatchError(), 0);
  ResetShellState();
}

TEST(PauseCommand, SecondsAndWhatIsNotAPause) {
  struct Case {
    CommandArgs args;
    int seconds;
  };
  const Case cases[] = {{{"pause"}, 5},
                        {{"pause", "1"}, 1},
                        {{"pause", "0"}, 0},
                        {{"pause", "-3"}, 0},
                        {{"pause", "abc"}, 0},
                        {{"pause", "4000"}, 0},
                        {{"pause", "3600"}, 3600},
                        {{"pause", "2x"}, 2}};
  for (const Case& c : cases) EXPECT_EQ(PauseSeconds(c.args), c.seconds);
  int result = -1;
  EXPECT_EQ(RunCommand(Command_pause, {"pause", "4000"}, result), "");
  EXPECT_EQ(result, 0);
}

}  // namespace
