#pragma once
#include "shell/shell_state.hpp"

// "test [-nc] [-bucket:NAME]": the built-in self-tests. Status 1 when any
// check or expression failed or a suite could not run, else 0. Has no help
// entry.
int Command_test(CommandArgs args, AWS& aws, int* count);
