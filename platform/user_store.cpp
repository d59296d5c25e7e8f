#include "platform/user_store.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/console_print.hpp"
#include "platform/store_file_format.hpp"
#include "platform/user_folders.hpp"

namespace platform {
namespace {

constexpr const char* kProgramKey = "software\\corvantis";

// Holds an exclusive flock on the key's lock file for its lifetime. flock
// locks are per open file, so they also order threads of one process that
// each open the lock file.
class StoreLock {
 public:
  explicit StoreLock(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    fchmod(fd_, 0600);
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Reads a whole file: 1 read, 0 missing, -1 error.
int ReadWholeFile(const std::string& path, std::string& content) {
  content.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return (errno == ENOENT) ? 0 : -1;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return -1;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return 1;
}

bool WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Removes temporary files that a killed writer left behind. Called under the
// key's lock, when no other writer of this key can be active.
void RemoveStaleTemporaries(const std::string& folder, const std::string& file_name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = file_name + ".tmp-";
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}

// Writes the content to a temporary file and renames it over the target, so
// that readers see the old or the new file, never a part of one.
bool ReplaceFile(const std::string& folder, const std::string& file_name,
                 const std::string& content) {
  RemoveStaleTemporaries(folder, file_name);
  const std::string target = folder + "/" + file_name;
  const std::string temporary = target + ".tmp-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

std::string CorruptCopyName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = path + ".corrupt-" + stamp;
  struct stat info {};
  for (int n = 2; lstat(name.c_str(), &info) == 0; ++n) {
    name = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  return name;
}

// Keeps a damaged file under another name and says so, so that the program
// can go on with defaults without ever writing over what the user had.
void SetAsideDamagedFile(const std::string& path, const std::string& fault) {
  const std::string copy = CorruptCopyName(path);
  if (rename(path.c_str(), copy.c_str()) == 0) {
    ConsoleErrPrintf(
        "ERROR: The settings file %S is damaged (%S). It was kept as %S and default values "
        "are used.\n",
        path.c_str(), fault.c_str(), copy.c_str());
  } else {
    ConsoleErrPrintf(
        "ERROR: The settings file %S is damaged (%S) and could not be moved aside: %S. "
        "Default values are used.\n",
        path.c_str(), fault.c_str(), std::strerror(errno));
  }
}

// Reads and parses the key's file under its lock. A damaged file is set aside.
// Returns 1 read, 0 missing (or set aside), -1 unreadable.
int ReadValues(const std::string& path, std::vector<StoreValue>& values) {
  values.clear();
  std::string content;
  const int state = ReadWholeFile(path, content);
  if (state <= 0) return state;
  std::string fault;
  if (ParseStoreFile(content, values, fault)) return 1;
  SetAsideDamagedFile(path, fault);
  return 0;
}

}  // namespace

std::string StoreFileNameForKey(const std::string& key_path) {
  std::string rest = key_path;
  const std::string lower = Lower(rest);
  if (lower.compare(0, std::strlen(kProgramKey), kProgramKey) == 0) {
    rest = rest.substr(std::strlen(kProgramKey));
  }
  std::string name;
  for (const char c : Lower(rest)) {
    if (c == '\\' || c == '/') {
      if (!name.empty() && name.back() != '.') name += '.';
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      name += c;
    } else {
      name += FormatText("%%%02X", static_cast<unsigned char>(c));
    }
  }
  while (!name.empty() && name.back() == '.') name.pop_back();
  return name.empty() ? std::string("corvantis") : name;
}

UserStore::UserStore(const std::string& key_path) : file_name_(StoreFileNameForKey(key_path)) {}

std::string UserStore::FilePath() const {
  const std::string folder = EnsureConfigFolder();
  return folder.empty() ? std::string() : folder + "/" + file_name_;
}

bool UserStore::Exists() const {
  const std::string path = FilePath();
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool UserStore::Create() const {
  return Modify([](std::vector<StoreValue>&) { return true; });
}

bool UserStore::Load(std::vector<StoreValue>& values) const {
  values.clear();
  const std::string path = FilePath();
  if (path.empty()) return false;
  StoreLock lock(path + ".lock");
  if (!lock.Held()) return false;
  return ReadValues(path, values) > 0;
}

bool UserStore::Modify(const Change& change) const {
  const std::string folder = EnsureConfigFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + file_name_;
  StoreLock lock(path + ".lock");
  if (!lock.Held()) return false;
  std::vector<StoreValue> values;
  const int state = ReadValues(path, values);
  if (state < 0) return false;
  if (!change(values)) return false;
  return ReplaceFile(folder, file_name_, FormatStoreFile(values));
}

namespace {

void Upsert(std::vector<StoreValue>& values, const StoreValue& value) {
  for (StoreValue& known : values) {
    if (SameValueName(known.name, value.name)) {
      const std::string stored_name = known.name;
      known = value;
      known.name = stored_name;
      return;
    }
  }
  values.push_back(value);
}

}  // namespace

bool UserStore::Set(const StoreValue& value) const {
  return SetMany({value});
}

bool UserStore::SetMany(const std::vector<StoreValue>& changes) const {
  for (const StoreValue& value : changes) {
    if (value.name.empty()) return false;
  }
  return Modify([&changes](std::vector<StoreValue>& values) {
    for (const StoreValue& value : changes) Upsert(values, value);
    return true;
  });
}

bool UserStore::Remove(const std::string& name) const {
  if (!Exists()) return false;
  bool found = false;
  const bool written = Modify([&](std::vector<StoreValue>& values) {
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (SameValueName(it->name, name)) {
        values.erase(it);
        found = true;
        return true;
      }
    }
    return false;
  });
  return found && written;
}

bool UserStore::RemoveKey() const {
  const std::string folder = EnsureConfigFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + file_name_;
  StoreLock lock(path + ".lock");
  if (!lock.Held()) return false;
  bool ok = unlink(path.c_str()) == 0 || errno == ENOENT;
  // Sub-keys are the files named after this one and a ".".
  if (DIR* dir = opendir(folder.c_str())) {
    const std::string prefix = file_name_ + ".";
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      if (name.find(".lock") != std::string::npos || name.find(".corrupt-") != std::string::npos) {
        continue;
      }
      if (unlinkat(dirfd(dir), entry->d_name, 0) != 0) ok = false;
    }
    closedir(dir);
  }
  SyncFolder(folder);
  return ok;
}

}  // namespace platform
