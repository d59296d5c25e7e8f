#pragma once
#include "shell/shell_state.hpp"

// pwd: the program's current local folder.
int Command_pwd(CommandArgs args, AWS& aws, int* count);
