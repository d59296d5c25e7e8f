#pragma once
#include <string>

#include "shell/shell_state.hpp"

// Where an object command acts: the typed target resolved against the
// current S3 location (a leading "/" does not make it absolute, ".." goes
// up) and cut into bucket, folder (ending in "/", or empty) and name.
struct S3Target {
  std::string path;
  std::string bucket;
  std::string folder;
  std::string name;

  std::string Key() const { return folder + name; }
};

// keep_last_part leaves the text after the last "/" unresolved (a regular
// expression).
S3Target ResolveS3Target(const std::string& typed, bool keep_last_part = false);

// The tokens from `first` on joined with one blank: a name may hold blanks.
std::string JoinTokens(const CommandArgs& args, size_t first = 0);
