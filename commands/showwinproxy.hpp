#pragma once
#include "shell/shell_state.hpp"

// showwinproxy: the system's proxy settings.
int Command_showwinproxy(CommandArgs args, AWS& aws, int* count);
