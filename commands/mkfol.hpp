#pragma once
#include "shell/shell_state.hpp"

// mkfol: makes an empty folder object, as put FOLDER [TARGET] -f.
int Command_mkfol(CommandArgs args, AWS& aws, int* count);
void Help_mkfol();
