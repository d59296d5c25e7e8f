#pragma once
#include <map>
#include <string>

#include "shell/shell_state.hpp"

using HelpPrinter = void (*)();

// Command word (lower case) to handler; filled once at start-up by what
// sits above the shell (commands/command_words.hpp): the shell reaches the
// commands through these tables alone.
std::map<std::string, CommandHandler>& CommandTable();
// Command word (exact case) to the printer of its help block.
std::map<std::string, HelpPrinter>& HelpTable();

// The help block for a word, looked up as typed: its own, else, for a
// command word without one (cd..), the block of a word of the same handler;
// null when there is neither.
HelpPrinter FindHelpPrinter(const std::string& word);

// True for c1 to c9 in any case ("cshow" is not a shortcut).
bool IsCommandShortcut(const std::string& word);
