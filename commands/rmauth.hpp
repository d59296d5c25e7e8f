#pragma once
#include "shell/shell_state.hpp"

// rmauth: removes the credentials saved under a name (or all of them).
int Command_rmauth(CommandArgs args, AWS& aws, int* count);
void Help_rmauth();
