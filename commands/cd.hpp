#pragma once
#include "shell/shell_state.hpp"

// cd and cd.. change the current S3 location after ls -ce found it.
int Command_cd(CommandArgs args, AWS& aws, int* count);
void Help_cd();
