#pragma once
#include "shell/shell_state.hpp"

// timestamp: the time a local file was last written, in UTC and local time.
int Command_timestamp(CommandArgs args, AWS& aws, int* count);
