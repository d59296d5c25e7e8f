#pragma once
#include <string>

#include "shell/shell_state.hpp"

// Cuts a command line into tokens: blanks separate, double quotes group and
// are dropped, there is no escape character, empty tokens are dropped.
CommandArgs TokenizeCommandLine(const std::string& line);
