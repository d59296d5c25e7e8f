#pragma once
#include "shell/shell_state.hpp"

// lsupl lists the in-progress multipart uploads of a bucket or folder.
int Command_lsupl(CommandArgs args, AWS& aws, int* count);
void Help_lsupl();
