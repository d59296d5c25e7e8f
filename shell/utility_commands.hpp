#pragma once
#include <string>

#include "shell/shell_state.hpp"

// Small commands on local files and on the program itself. None has a help
// block; none reports leftover tokens.
int Command_md5(CommandArgs args, AWS& aws, int* count);
int Command_timestamp(CommandArgs args, AWS& aws, int* count);
int Command_mimetype(CommandArgs args, AWS& aws, int* count);
int Command_pwd(CommandArgs args, AWS& aws, int* count);
int Command_showwinproxy(CommandArgs args, AWS& aws, int* count);
int Command_libversions(CommandArgs args, AWS& aws, int* count);
int Command_checkupdates(CommandArgs args, AWS& aws, int* count);

// The address of the update page: https, the host from CORVANTIS_UPDATE_HOST
// (a host name with an optional port; anything else is ignored) or the
// default host, path "/checkupdates.php" and the version keys.
std::string UpdatePageAddress();
