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

// How a command that acts on one named object or on every object of a
// listing selects them.
struct ObjectSelection {
  bool single = false;  // one request for the target's key, no listing
  std::string pattern;  // the listing's name pattern
  bool recursive = false;
  bool regex = false;
};

// Without -r and wildcards the target names one object. A filter on it, or a
// wish for all its versions (listed), goes through a listing so that the filter
// applies and the versions are found, and that listing selects the named object
// only: it narrows, it never widens. -s does not reach into sub-folders, and a
// folder target names its marker object, not the folder's contents.
ObjectSelection SelectObjects(const S3Target& target, bool regex, bool recursive, bool listed);

// The tokens from `first` on joined with one blank: a name may hold blanks.
std::string JoinTokens(const CommandArgs& args, size_t first = 0);
