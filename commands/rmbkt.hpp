/*
 * Declares the rmbkt command handler and its help printer.
 */
#pragma once
#include "shell/shell_state.hpp"

int Command_rmbkt(CommandArgs args, AWS& aws, int* count);
void Help_rmbkt();
