#pragma once
#include <string>

// Where the program keeps its per-user files. Tests relocate everything with
// CORVANTIS_HOME so that they never touch a real user's configuration.
namespace platform {

// $CORVANTIS_HOME, else $XDG_CONFIG_HOME/corvantis, else ~/.config/corvantis;
// while a ScopedConfigFolder lives, its folder.
std::string ConfigFolderPath();

// Points the config folder (the settings store and the protection key in it)
// at another folder for this process only, until the object ends; the one
// before comes back then. The environment is left alone, so child processes
// and text variables never see the change.
class ScopedConfigFolder {
 public:
  explicit ScopedConfigFolder(const std::string& folder);
  ~ScopedConfigFolder();
  ScopedConfigFolder(const ScopedConfigFolder&) = delete;
  ScopedConfigFolder& operator=(const ScopedConfigFolder&) = delete;

 private:
  bool had_previous_ = false;
  std::string previous_;
};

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
