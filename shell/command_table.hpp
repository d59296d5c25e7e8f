#pragma once
#include <map>
#include <string>

#include "shell/shell_state.hpp"

using HelpPrinter = void (*)();

// Command word (lower case) to handler; filled once at start-up.
std::map<std::string, CommandHandler>& CommandTable();
// Command word (exact case) to the printer of its help block.
std::map<std::string, HelpPrinter>& HelpTable();

// The three below are the commands' own, defined beside them in
// commands/command_words.cpp: the shell reaches the commands through the
// tables only, never by including one.

// Fills the command table, then the help table.
void RegisterCommands();
void RegisterHelp();

// Once at start-up, before the first command line: makes listings evaluate
// their conditions with the condition engine, then registers the commands.
void InstallConditionsAndCommands();

// The help block for a word, looked up as typed: its own, else, for a
// command word without one (cd..), the block of a word of the same handler;
// null when there is neither.
HelpPrinter FindHelpPrinter(const std::string& word);

// True for c1 to c9 in any case ("cshow" is not a shortcut).
bool IsCommandShortcut(const std::string& word);
