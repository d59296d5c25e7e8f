#pragma once
#include <string>

// True when a command line carries a secret that must never be kept in the
// clear (in a shortcut or in the history): saveauth with its keys, or an
// encryption password given with -clientencpwd. A leading shortcut word
// ("c3 saveauth ...") is looked past.
bool LineCarriesSecret(const std::string& line);
