#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

// The folder of one upload phase for its temporary encrypted copies and key
// files, inside the user's private temporary folder. Its name says which
// process owns it ("run-" PID "-" start time), and the owner holds a lock on
// its ".lock" file, so that a later phase can tell the folder of a phase
// that was killed (kill -9 leaves its copies behind) from a running one.
class CEncryptionWorkFolder {
 public:
  CEncryptionWorkFolder() = default;
  // Removes the folder and everything in it.
  ~CEncryptionWorkFolder();
  CEncryptionWorkFolder(const CEncryptionWorkFolder&) = delete;
  CEncryptionWorkFolder& operator=(const CEncryptionWorkFolder&) = delete;

  // Removes the folders that dead phases left in the temporary folder (which
  // ends with '/'), then makes this phase's own (0700). False with errno
  // when it cannot be made.
  bool Open(const std::string& temp_folder);
  // The folder, ending with '/'; empty until Open succeeded.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int lock_fd_ = -1;
};

// The folder name of a phase of the process.
std::string EncryptionWorkFolderName(pid_t pid, uint64_t start_time);

// The owner a folder name names, or nothing for a name of another kind.
struct WorkFolderOwner {
  pid_t pid = 0;
  uint64_t start_time = 0;
};
std::optional<WorkFolderOwner> ParseEncryptionWorkFolderName(const std::string& name);

// Removes, with all they hold, the phase folders in the temporary folder
// whose process runs no more and whose lock nobody holds.
void RemoveStaleEncryptionWorkFolders(const std::string& temp_folder);
