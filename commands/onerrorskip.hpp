#pragma once
#include "shell/shell_state.hpp"

// onerrorskip [ON|OFF]: whether a failed command skips the rest of the
// queued command lines; shows the setting.
int Command_onerrorskip(CommandArgs args, AWS& aws, int* count);
