#pragma once
#include "shell/shell_state.hpp"

// h and help: the general help, or with one word the help block of that
// command.
int Command_help(CommandArgs args, AWS& aws, int* count);
void Help_help();
