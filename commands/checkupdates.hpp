#pragma once
#include <string>

#include "shell/shell_state.hpp"

// checkupdates: opens the update page in the desktop's browser.
int Command_checkupdates(CommandArgs args, AWS& aws, int* count);

// The address of the update page: https, the host from CORVANTIS_UPDATE_HOST
// (a host name with an optional port; anything else is ignored) or the
// default host, path "/checkupdates.php" and the version keys.
std::string UpdatePageAddress();
