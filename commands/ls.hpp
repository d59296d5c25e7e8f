#pragma once
#include "shell/shell_state.hpp"

// ls lists the buckets, or the objects of a bucket or folder; with -ce it
// prints nothing and only tells through its status whether the location
// exists (cd relies on that). count receives the number of entries kept.
int Command_ls(CommandArgs args, AWS& aws, int* count);
void Help_ls();
