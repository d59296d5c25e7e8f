#pragma once
#include "shell/shell_state.hpp"

// getmeta shows the details and the metadata headers of one object.
int Command_getmeta(CommandArgs args, AWS& aws, int* count);
void Help_getmeta();
