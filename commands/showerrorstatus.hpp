#pragma once
#include "shell/shell_state.hpp"

// showerrorstatus: whether a command of the queued lines has failed so far.
int Command_showerrorstatus(CommandArgs args, AWS& aws, int* count);
