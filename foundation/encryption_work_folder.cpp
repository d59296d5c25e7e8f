/*
 * Manages the per-phase work folder inside the temporary folder and clears folders left by dead
 * phases. A folder's name encodes the owner's PID and process start time, which
 * ParseEncryptionWorkFolderName reads back. RemoveStaleEncryptionWorkFolders treats an owner as
 * gone when no process with that PID and start time runs. It still skips any folder whose ".lock"
 * is flock-held, covering the same PID in another namespace. CEncryptionWorkFolder::Open clears
 * stale folders, makes its own folder, and keeps an exclusive lock on ".lock" until the destructor
 * removes the folder.
 */
#include "foundation/encryption_work_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <vector>

#include "platform/process_identity.hpp"

namespace {

constexpr const char* kPrefix = "run-";
constexpr const char* kLockName = ".lock";

std::optional<uint64_t> ParseNumber(const std::string& text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Empty text, overflow or any trailing non-digit gives nothing, so "12a" is rejected rather than
  // read as 12.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

bool OwnerRuns(const WorkFolderOwner& owner) {
  const std::optional<uint64_t> start = platform::ProcessStartTime(owner.pid);
  // A PID reused by a newer process has another start time, so its old folder counts as dead.
  return start && *start == owner.start_time;
}

// Takes the folder's lock when nobody holds it: -1 when it is held. A folder
// without a lock file gives an open descriptor of nothing (-2).
int TakeLockOfDeadPhase(const std::string& folder) {
  const std::string lock = folder + "/" + kLockName;
  const int fd = open(lock.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  // Any failure to open the lock file, not only a missing one, gives -2, so removal goes ahead
  // without a lock.
  if (fd < 0) return -2;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  // Errors are ignored; a folder that cannot be fully removed is tried again by a later phase.
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

std::string EncryptionWorkFolderName(pid_t pid, uint64_t start_time) {
  return kPrefix + std::to_string(pid) + "-" + std::to_string(start_time);
}

std::optional<WorkFolderOwner> ParseEncryptionWorkFolderName(const std::string& name) {
  const std::string prefix = kPrefix;
  if (name.rfind(prefix, 0) != 0) return std::nullopt;
  const size_t dash = name.find('-', prefix.size());
  if (dash == std::string::npos) return std::nullopt;
  const auto pid = ParseNumber(name.substr(prefix.size(), dash - prefix.size()));
  // "run-123-456" gives PID 123 and start 456; "run-123-45-6" fails because the start text holds a
  // dash.
  const auto start = ParseNumber(name.substr(dash + 1));
  // Zero and values above INT32_MAX are refused so the cast to pid_t keeps the number.
  if (!pid || !start || *pid == 0 || *pid > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
  return WorkFolderOwner{static_cast<pid_t>(*pid), *start};
}

void RemoveStaleEncryptionWorkFolders(const std::string& temp_folder) {
  for (const std::string& name : FolderEntries(temp_folder)) {
    const std::optional<WorkFolderOwner> owner = ParseEncryptionWorkFolderName(name);
    if (!owner || OwnerRuns(*owner)) continue;
    const std::string folder = temp_folder + name;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    // A process of the same number in another PID namespace still holds it.
    const int lock = TakeLockOfDeadPhase(folder);
    // A held lock means a live owner, so the folder is left as it is.
    if (lock == -1) continue;
    RemoveFolder(folder);
    // The lock is kept until after removal, so no other phase can lock the folder while it is
    // being deleted.
    if (lock >= 0) close(lock);
  }
}

CEncryptionWorkFolder::~CEncryptionWorkFolder() {
  // Removal happens while the lock is still held, and the descriptor is closed only afterwards.
  if (!path_.empty()) RemoveFolder(path_);
  if (lock_fd_ >= 0) close(lock_fd_);
}

bool CEncryptionWorkFolder::Open(const std::string& temp_folder) {
  RemoveStaleEncryptionWorkFolders(temp_folder);
  const pid_t pid = getpid();
  const std::optional<uint64_t> start = platform::ProcessStartTime(pid);
  if (!start) return false;
  const std::string folder = temp_folder + EncryptionWorkFolderName(pid, *start);
  if (mkdir(folder.c_str(), 0700) != 0) {
    // Left by an earlier phase of this process: it is ours.
    struct stat info {};
    // An existing entry is accepted only as a real directory owned by this user, never as a link.
    if (errno != EEXIST || lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid()) {
      return false;
    }
  }
  const std::string lock = folder + "/" + kLockName;
  lock_fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_fd_ < 0 || flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    // The folder is removed because without the lock it would look stale to other phases; errno is
    // restored for the caller.
    RemoveFolder(folder);
    errno = error;
    return false;
  }
  path_ = folder + "/";
  return true;
}
