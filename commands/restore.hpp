#pragma once
#include "shell/shell_state.hpp"

// restore asks the service to restore archived objects for a number of days:
// one object, or every object that a pattern and the filter flags select.
int Command_restore(CommandArgs args, AWS& aws, int* count);
void Help_restore();
