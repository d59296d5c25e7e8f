#pragma once
#include "shell/shell_state.hpp"

// libversions: the program's version, the versions of its libraries and its
// signature.
int Command_libversions(CommandArgs args, AWS& aws, int* count);
