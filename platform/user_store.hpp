#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/store_cache.hpp"
#include "platform/store_value.hpp"
#include "platform/store_value_list.hpp"

// The per-user settings store that stands in for the registry: each key is one
// file in the config folder, named after the key's last part
// ("Software\Corvantis\setopt" -> "setopt"), 0600.
//
// A file is read once per run and again only when it was replaced since (one
// stat tells). A change takes an exclusive lock on KEY.lock, re-reads the file,
// applies only the values this change names and replaces the file atomically
// (temporary file, fsync, rename), so that concurrent processes lose nothing
// and a killed writer never leaves a half-written file; a change that alters
// nothing writes nothing. Readers take the lock shared through a read-only
// open, so a store that can be read but not written is still read. A damaged
// file is reported once, moved aside to NAME.corrupt-TIMESTAMP and read as
// empty. Failures say why through LastStoreError (platform/store_error.hpp).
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
  // Creates an empty key when missing. False when the folder or file cannot
  // be made. An existing key is never written.
  bool Create() const;
  // All values in enumeration order; false (and no values) when the key does
  // not exist or cannot be read.
  bool Load(std::vector<StoreValue>& values) const;
  // The key's values as this process last read them (read again when the
  // file changed); null when the key does not exist or cannot be read.
  std::shared_ptr<const StoreSnapshot> Snapshot() const;
  // Adds or replaces one value (found without regard to ASCII case; a
  // replaced value keeps its place and its stored name). Creates the key.
  bool Set(const StoreValue& value) const;
  // Adds or replaces several values in one atomic change.
  bool SetMany(const std::vector<StoreValue>& values) const;
  // Applies a change in one atomic step; creates the key.
  bool Update(const StoreChange& change) const;
  // Removes one value; false when it was not there or the key cannot be
  // written (LastStoreError tells the two apart).
  bool Remove(const std::string& name) const;
  // Removes the key's file and the files of its sub-keys.
  bool RemoveKey() const;

 private:
  bool Apply(const StoreChange& change, bool create, int* removed) const;

  std::string file_name_;
};

}  // namespace platform
