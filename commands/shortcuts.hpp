#pragma once
#include "shell/shell_state.hpp"

// c1 ... c9 run, recall, store or reset a remembered command line; cshow
// lists them. One handler serves all ten words.
int Command_cN(CommandArgs args, AWS& aws, int* count);
void Help_cN();
