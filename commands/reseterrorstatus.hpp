#pragma once
#include "shell/shell_state.hpp"

// reseterrorstatus: forgets the failure of the queued command lines so far.
int Command_reseterrorstatus(CommandArgs args, AWS& aws, int* count);
