#pragma once

// The command words and their help blocks, put into the shell's tables
// (shell/command_table.hpp). The shell never calls these: whatever sits above
// the commands (the program's entry, the manual's writer, tests) fills the
// tables before the shell reads them.

// Fills the command table, then the help table.
void RegisterCommands();
void RegisterHelp();

// Once at start-up, before the first command line: makes listings evaluate
// their conditions with the condition engine, then registers the commands.
void InstallConditionsAndCommands();
