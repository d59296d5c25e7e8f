#pragma once
#include "shell/shell_state.hpp"

// exec: runs the command lines of a text file in place of the queued ones.
int Command_exec(CommandArgs args, AWS& aws, int* count);
void Help_exec();
