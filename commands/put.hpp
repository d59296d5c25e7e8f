#pragma once
#include "shell/shell_state.hpp"

// put: uploads local files (and, in folder mode, makes a folder object).
int Command_s3put(CommandArgs args, AWS& aws, int* count);
void Help_put();
