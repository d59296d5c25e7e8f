#pragma once
#include <map>
#include <string>

#include "shell/shell_state.hpp"

using HelpPrinter = void (*)();

// Command word (lower case) to handler; filled once at start-up.
std::map<std::string, CommandHandler>& CommandTable();
// Command word (exact case) to the printer of its help block.
std::map<std::string, HelpPrinter>& HelpTable();

void RegisterCommands();
void RegisterHelp();

// True for c1 to c9 in any case ("cshow" is not a shortcut).
bool IsCommandShortcut(const std::string& word);
