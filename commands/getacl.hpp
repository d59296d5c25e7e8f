#pragma once
#include "shell/shell_state.hpp"

// getacl shows the owner and the access-control list of one object, or of a
// bucket when no key is given.
int Command_getacl(CommandArgs args, AWS& aws, int* count);
void Help_getacl();
