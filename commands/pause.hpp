#pragma once
#include "shell/shell_state.hpp"

// pause [SECONDS]: waits between queued command lines.
int Command_pause(CommandArgs args, AWS& aws, int* count);

// The pause of "pause [SECONDS]" in seconds: 5 without a value; the number at
// the start of the value; 0 when negative or above 3600.
int PauseSeconds(const CommandArgs& args);
