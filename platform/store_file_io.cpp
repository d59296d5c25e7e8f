/*
 * Reads and writes store files on disk and guards each store with a lock file beside it.
 * ReadStoreFile loads the text under a size bound and parses it. On a parse fault it renames the
 * file aside and reports it as missing, so defaults apply. WriteStoreFile formats the values,
 * writes a temporary named by process number, syncs it, renames it over the target and syncs the
 * folder. FileIdentity records enough of a stat for a later stat to tell whether the file was
 * replaced, and failures go to the thread's store error.
 */
#include "platform/store_file_io.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/bounded_file_read.hpp"
#include "platform/console_print.hpp"
#include "platform/store_error.hpp"
#include "platform/store_file_format.hpp"

namespace platform {
namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = write(fd, content.data() + done, content.size() - done);
    // An interrupted write is retried; a zero return counts as a failure, since retrying it could
    // loop for ever.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Removes temporary files that a killed writer left behind. Called under the
// key's exclusive lock, when no other writer of this key can be active.
void RemoveStaleTemporaries(const std::string& folder, const std::string& file_name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = file_name + ".tmp-";
  while (const dirent* entry = readdir(dir)) {
    // Matches every name that starts with the file name plus ".tmp-", whatever process number
    // follows, this process's own included.
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}

std::string CorruptCopyName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = path + ".corrupt-" + stamp;
  struct stat info {};
  // lstat also sees a dangling link, so each copy gets a name not yet taken: a second copy in the
  // same second gets "-2", the next "-3".
  for (int n = 2; lstat(name.c_str(), &info) == 0; ++n) {
    name = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  return name;
}

// Keeps a damaged file under another name and says so, so that the program
// can go on with defaults without ever writing over what the user had.
void SetAsideDamagedFile(const std::string& path, const std::string& fault) {
  const std::string copy = CorruptCopyName(path);
  // rename keeps the file's bytes exactly as they were, under the new name in the same folder.
  if (rename(path.c_str(), copy.c_str()) == 0) {
    ConsoleErrPrintf(
        "ERROR: The settings file %S is damaged (%S). It was kept as %S and default values "
        "are used.\n",
        path.c_str(), fault.c_str(), copy.c_str());
  } else if (errno != ENOENT) {  // ENOENT: another reader moved it aside first
    ConsoleErrPrintf(
        "ERROR: The settings file %S is damaged (%S) and could not be moved aside: %S. "
        "Default values are used.\n",
        path.c_str(), fault.c_str(), std::strerror(errno));
  }
}

}  // namespace

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Syncing the folder makes a rename within it durable, not only the content of the file.
  fsync(fd);
  close(fd);
}

FileIdentity FileIdentity::Of(const struct stat& info) {
  FileIdentity identity;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.modified = info.st_mtim;
  // Device and inode alone can repeat when a file is replaced, so the size and both nanosecond
  // times are compared too.
  identity.changed = info.st_ctim;
  return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

StoreLock::StoreLock(const std::string& store_path, Mode mode) {
  const bool exclusive = mode == Mode::kExclusive;
  const std::string path = store_path + ".lock";
  // A shared lock opens the file read-only and never creates it, so a reader that finds no lock
  // file goes on unlocked with fd_ at -1 and records no error.
  fd_ = exclusive ? open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)
                  : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // O_CREAT's mode applies only to a new file, so fchmod also sets the mode of a lock file that
  // already existed.
  if (fd_ >= 0 && exclusive) fchmod(fd_, 0600);
  // flock is retried when a signal interrupts the wait; any other failure closes the file and
  // keeps errno for the error below.
  while (fd_ >= 0 && flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno == EINTR) continue;
    const int error_number = errno;
    close(fd_);
    fd_ = -1;
    errno = error_number;
  }
  if (fd_ < 0 && exclusive) SetStoreErrno(path, errno);
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

StoreRead ReadStoreFile(const std::string& path, std::vector<StoreValue>& values,
                        FileIdentity& identity) {
  values.clear();
  std::string content;
  // A missing file is not an error: it gives kMissing without touching the store error.
  const FileReadResult read = ReadRegularFile(path, kMaxStoreFileBytes, content);
  if (read.state == FileRead::kMissing) return StoreRead::kMissing;
  if (read.state != FileRead::kRead) {
    SetStoreError(path, FileReadReason(read, kMaxStoreFileBytes));
    return StoreRead::kFailed;
  }
  identity = FileIdentity::Of(read.info);
  std::string fault;
  if (ParseStoreFile(content, values, fault)) return StoreRead::kRead;
  // identity has already been set to the damaged file's, while values is left empty by the failed
  // parse.
  SetAsideDamagedFile(path, fault);
  return StoreRead::kMissing;
}

bool WriteStoreFile(const std::string& folder, const std::string& file_name,
                    const std::vector<StoreValue>& values, FileIdentity& identity) {
  const std::string target = folder + "/" + file_name;
  const std::string content = FormatStoreFile(values);
  if (content.size() > kMaxStoreFileBytes) {
    SetStoreError(target, "the settings would be larger than 16 MiB");
    return false;
  }
  RemoveStaleTemporaries(folder, file_name);
  // The process number keeps writers in different processes apart, and O_EXCL refuses a name that
  // still exists.
  const std::string temporary = target + ".tmp-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetStoreErrno(target, errno);
    return false;
  }
  // fsync runs before the rename, so after a crash the target holds either the old content or the
  // complete new content.
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
  int error_number = ok ? 0 : errno;
  // close can report a delayed write error, which must fail the write before the rename happens.
  if (close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error_number = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    // When the failing step left errno at zero, as a write returning zero does, EIO is recorded so
    // the reason is never empty.
    SetStoreErrno(target, error_number != 0 ? error_number : EIO);
    return false;
  }
  SyncFolder(folder);
  struct stat info {};
  // The lock keeps other writers out, so this is the file just written.
  if (stat(target.c_str(), &info) == 0) identity = FileIdentity::Of(info);
  return true;
}

}  // namespace platform
