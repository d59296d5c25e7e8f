#pragma once
#include "shell/shell_state.hpp"

// Commands that steer a run of queued command lines.
int Command_exec(CommandArgs args, AWS& aws, int* count);
void Help_exec();
int Command_onerrorskip(CommandArgs args, AWS& aws, int* count);
int Command_reseterrorstatus(CommandArgs args, AWS& aws, int* count);
int Command_showerrorstatus(CommandArgs args, AWS& aws, int* count);
int Command_pause(CommandArgs args, AWS& aws, int* count);

// The pause of "pause [SECONDS]" in seconds: 5 without a value; the number at
// the start of the value; 0 when negative or above 3600.
int PauseSeconds(const CommandArgs& args);
