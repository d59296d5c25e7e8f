#pragma once
#include "shell/shell_state.hpp"

// del deletes one object (or one version of it), or every object that a
// pattern and the filter flags select, asking first above a threshold.
int Command_del(CommandArgs args, AWS& aws, int* count);
void Help_del();
