#pragma once
#include "shell/shell_state.hpp"

// showauth: shows the credentials in use, or those saved under a name.
int Command_showauth(CommandArgs args, AWS& aws, int* count);
void Help_showauth();
