#pragma once
#include "shell/shell_state.hpp"

// copy has the service copy one object to another key, in the same or
// another bucket, with a chosen metadata directive, ACL and storage class.
int Command_copy(CommandArgs args, AWS& aws, int* count);
void Help_copy();
