#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/store_value.hpp"

// The per-user settings store that stands in for the registry: each key is one
// file in the config folder (0700), named after the key's last part
// ("Software\Corvantis\setopt" -> "setopt"), 0600. Every change re-reads the
// file and replaces it atomically (temporary file, fsync, rename) under an
// exclusive lock on KEY.lock, so that concurrent processes lose nothing and a
// killed writer never leaves a half-written file. A damaged file is reported
// once, moved aside to NAME.corrupt-TIMESTAMP and read as empty.
namespace platform {

// The file name for a registry-style key path (see above); sub-keys below the
// program's own key are joined with "." and anything outside [a-z0-9_-] is
// written as %XX.
std::string StoreFileNameForKey(const std::string& key_path);

class UserStore {
 public:
  explicit UserStore(const std::string& key_path);

  const std::string& FileName() const { return file_name_; }
  // Full path of the key's file; empty when the config folder cannot be made.
  std::string FilePath() const;

  // True when the key's file exists.
  bool Exists() const;
  // Creates an empty key when missing. False when the folder or file cannot be made.
  bool Create() const;
  // All values in enumeration order; false (and no values) when the key does
  // not exist or cannot be read.
  bool Load(std::vector<StoreValue>& values) const;
  // Adds or replaces one value (found without regard to ASCII case; a
  // replaced value keeps its place and its stored name). Creates the key.
  bool Set(const StoreValue& value) const;
  // Adds or replaces several values in one atomic change.
  bool SetMany(const std::vector<StoreValue>& values) const;
  // Removes one value; false when it was not there or the key cannot be written.
  bool Remove(const std::string& name) const;
  // Removes the key's file and the files of its sub-keys.
  bool RemoveKey() const;

 private:
  using Change = std::function<bool(std::vector<StoreValue>&)>;
  bool Modify(const Change& change) const;

  std::string file_name_;
};

}  // namespace platform
