/*
 * Declares the mkbkt command handler and its help printer.
 */
#pragma once
#include "shell/shell_state.hpp"

int Command_mkbkt(CommandArgs args, AWS& aws, int* count);
void Help_mkbkt();
