#pragma once
#include <string>
#include <vector>

// Start-up, the command loop and the end of the program. The arguments are
// the program's own (argument 0 is its path); the result is the exit code.
// The command table is filled before (see commands/command_words.hpp).
int ProgramMain(const std::vector<std::string>& arguments);

// Writes the text and a line end on standard output: the log sink of the program.
void LogToConsole(const std::string& text, int level);
