#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/store_value.hpp"

// The file operations of the settings store: its lock, reading a store file
// with a bound, and replacing one atomically. Failures set the store error
// (platform/store_error.hpp).
namespace platform {

// A store file larger than this is not read (nor written): settings are small.
inline constexpr size_t kMaxStoreFileBytes = size_t{16} << 20;

// What tells one version of a file from another without reading it. Every
// write replaces the file by a new one (a new inode and times), and an editor
// that rewrites it in place changes its times.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};
  struct timespec changed {};

  static FileIdentity Of(const struct stat& info);
  bool operator==(const FileIdentity& other) const;
};

// Holds a flock on the lock file of a store file (its path + ".lock") for its
// lifetime. Writers hold it exclusively; readers share it, opening the lock
// file read-only so that a store that can be read but not written is still
// read. flock locks belong to the open file, so they also order threads of one
// process. An exclusive lock that cannot be had sets the store error.
class StoreLock {
 public:
  enum class Mode { kShared, kExclusive };
  StoreLock(const std::string& store_path, Mode mode);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class StoreRead { kRead, kMissing, kFailed };

// Reads and parses a store file. A damaged file is moved aside (and said so
// on standard error) and then reads as missing. kFailed: the store error
// tells why (not a regular file, too large, unreadable).
StoreRead ReadStoreFile(const std::string& path, std::vector<StoreValue>& values,
                        FileIdentity& identity);

// Replaces the key's file with the values: a temporary file, fsync, rename,
// so that readers see the old or the new file, never a part of one. The
// identity is that of the new file.
bool WriteStoreFile(const std::string& folder, const std::string& file_name,
                    const std::vector<StoreValue>& values, FileIdentity& identity);

// Makes a rename or removal in the folder durable.
void SyncFolder(const std::string& folder);

}  // namespace platform
