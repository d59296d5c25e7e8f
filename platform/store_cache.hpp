#pragma once
#include <memory>
#include <string>

#include "platform/store_file_io.hpp"
#include "platform/store_value_list.hpp"

// The store files as this process last read or wrote them, so that a file
// is parsed once per run and again only when another process (or an editor)
// replaced it: a look-up first compares the file's identity, which costs one
// stat. Safe to use from several threads.
namespace platform {

struct StoreSnapshot {
  FileIdentity identity;
  StoreValueList values;
};

// The snapshot last remembered for the file; null when there is none.
std::shared_ptr<const StoreSnapshot> CachedSnapshot(const std::string& path);
void RememberSnapshot(const std::string& path, std::shared_ptr<const StoreSnapshot> snapshot);
// Forgets the file and the files of its sub-keys (path + "." + ...).
void ForgetSnapshots(const std::string& path);

}  // namespace platform
