#pragma once
#include "shell/shell_state.hpp"

// loadauth: loads the credentials saved under a name ("<lastused>" at
// start-up) and uses them.
int Command_loadauth(CommandArgs args, AWS& aws, int* count);
void Help_loadauth();
