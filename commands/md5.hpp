#pragma once
#include "shell/shell_state.hpp"

// md5: the MD5 digest of a local file (and, with -mul, its multipart ETag).
// Has no help block and reports no leftover tokens, as every small command
// on local files and on the program itself.
int Command_md5(CommandArgs args, AWS& aws, int* count);
