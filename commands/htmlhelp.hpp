#pragma once
#include "shell/shell_state.hpp"

// htmlhelp: opens the manual beside the program in the desktop's browser.
int Command_htmlhelp(CommandArgs args, AWS& aws, int* count);
void Help_htmlhelp();
