#pragma once
#include "shell/shell_state.hpp"

// showwinproxy: the proxy settings of the environment, which
// -proxyserver:auto uses.
int Command_showwinproxy(CommandArgs args, AWS& aws, int* count);
void Help_showwinproxy();
