#pragma once
#include "shell/shell_state.hpp"

// saveauth: saves an access key ID and secret under a name and uses them.
int Command_saveauth(CommandArgs args, AWS& aws, int* count);
void Help_saveauth();
