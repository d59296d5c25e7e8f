#pragma once
#include "shell/shell_state.hpp"

// mimetype: the content type that put gives a file of that name.
int Command_mimetype(CommandArgs args, AWS& aws, int* count);
