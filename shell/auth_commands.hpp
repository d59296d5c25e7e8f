#pragma once
#include "shell/shell_state.hpp"

// Saved S3 credentials.
int Command_saveauth(CommandArgs args, AWS& aws, int* count);
int Command_loadauth(CommandArgs args, AWS& aws, int* count);
int Command_showauth(CommandArgs args, AWS& aws, int* count);
int Command_rmauth(CommandArgs args, AWS& aws, int* count);
void Help_saveauth();
void Help_loadauth();
void Help_showauth();
void Help_rmauth();
