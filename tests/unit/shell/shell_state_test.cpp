/*
 * Checks the shell's command classes and its exit status: which lines are exempt from skipping
 * after an error or count as status commands, how batch mode decides the exit status, and which
 * words are command shortcuts.
 */
#include "shell/shell_state.hpp"

#include <gtest/gtest.h>

#include "shell/command_table.hpp"

namespace {

// Only the bare command word is exempt; with an argument, as in "pause 5", the line is not.
TEST(ShellState, SkipExemptLinesAreWholeLines) {
  for (const char* line :
       {"q", "QUIT", "exit", "ResetErrorStatus", "showerrorstatus", "OnErrorSkip", "pause"}) {
    EXPECT_TRUE(IsSkipExemptCommand(line)) << line;
  }
  for (const char* line : {"pause 5", "onerrorskip on", "ls", ""}) {
    EXPECT_FALSE(IsSkipExemptCommand(line)) << line;
  }
}

TEST(ShellState, StatusCommands) {
  EXPECT_TRUE(IsStatusCommand("PAUSE"));
  EXPECT_TRUE(IsStatusCommand("showerrorstatus"));
  EXPECT_FALSE(IsStatusCommand("exit"));
}

// In batch mode the batch error, not the last status, gives the exit status; the closing reset
// keeps batch mode from reaching later tests.
TEST(ShellState, ExitStatusFollowsBatchMode) {
  ResetShellState();
  SetLastStatus(1);
  EXPECT_EQ(GetExitStatus(), 1);
  SetBatchMode(true);
  EXPECT_EQ(GetExitStatus(), 0);
  SetBatchError(1);
  EXPECT_EQ(GetExitStatus(), 1);
  ClearBatchError();
  EXPECT_EQ(GetExitStatus(), 0);
  ResetShellState();
}

// A shortcut is c followed by one digit from 1 to 9, in either case; "c0", "c10" and a bare "c"
// are not.
TEST(CommandTable, ShortcutWords) {
  for (const char* word : {"c1", "C5", "c9"}) EXPECT_TRUE(IsCommandShortcut(word)) << word;
  for (const char* word : {"c0", "c10", "cshow", "c"})
    EXPECT_FALSE(IsCommandShortcut(word)) << word;
}

}  // namespace
