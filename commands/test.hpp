#pragma once
#include "shell/shell_state.hpp"

// "test [-nc] [-bucket:NAME]": the built-in self-tests. Status 1 when any
// check or expression failed or a suite could not run, else 0.
int Command_test(CommandArgs args, AWS& aws, int* count);
void Help_test();
