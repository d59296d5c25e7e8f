#pragma once
#include "shell/shell_state.hpp"

// rmupl aborts in-progress multipart uploads: all of a folder, or the one
// with an upload ID or a key; then lists what is left.
int Command_rmupl(CommandArgs args, AWS& aws, int* count);
void Help_rmupl();
