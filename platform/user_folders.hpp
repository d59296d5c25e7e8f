#pragma once
#include <string>

// Where the program keeps its per-user files. Tests relocate everything with
// CORVANTIS_HOME so that they never touch a real user's configuration.
namespace platform {

// $CORVANTIS_HOME, else $XDG_CONFIG_HOME/corvantis, else ~/.config/corvantis.
std::string ConfigFolderPath();

// Creates the folder (and its parents) when missing, the folder itself 0700.
// An existing folder keeps its mode; when other users can read or write it,
// a warning says so once per run. Returns false (errno set) when it cannot
// be created or is not a folder.
bool EnsurePrivateFolder(const std::string& path);

// The config folder, created on demand; empty when it cannot be created.
std::string EnsureConfigFolder();

// The home folder of the current user ($HOME, else the password database).
std::string HomeFolderPath();

}  // namespace platform
