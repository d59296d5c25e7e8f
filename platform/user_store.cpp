/*
 * Maps a registry-style key path to one file in the config folder, and reads and changes that
 * file's values. Reads go through Snapshot, which returns the cached snapshot while the file's
 * identity is unchanged and otherwise reads the file under a shared lock. Every change goes
 * through Apply: a quick check against the current snapshot, then an exclusive lock, a fresh read,
 * the change, and an atomic rewrite only when something changed. Failures set the store error, and
 * read failures are also printed once per path and reason.
 */
#include "platform/user_store.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/console_print.hpp"
#include "platform/store_error.hpp"
#include "platform/store_file_io.hpp"
#include "platform/user_folders.hpp"

namespace platform {
namespace {

constexpr const char* kProgramKey = "software\\corvantis";

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A file or folder that cannot be read is reported once per run, however
// often the program looks at it.
void ReportReadFailureOnce(const char* format) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  const StoreError& error = LastStoreError();
  {
    const std::lock_guard<std::mutex> lock(mutex);
    // The key joins path and reason, so a new reason for the same file is still printed.
    if (!reported.insert(error.path + "\n" + error.reason).second) return;
  }
  ConsoleErrPrintf(format, error.path.c_str(), error.reason.c_str());
}

// The config folder, or empty with the store error set.
std::string StoreFolder() {
  const std::string folder = EnsureConfigFolder();
  // A failure with errno still zero is recorded as ENOTDIR, so the store error always has a cause.
  if (folder.empty()) SetStoreErrno(ConfigFolderPath(), errno != 0 ? errno : ENOTDIR);
  return folder;
}

}  // namespace

std::string StoreFileNameForKey(const std::string& key_path) {
  std::string rest = key_path;
  const std::string lower = Lower(rest);
  // The program key prefix is dropped without regard to case. The rest is lowered, a slash or
  // backslash becomes a dot, and any other byte becomes %XX. For example,
  // "Software\Corvantis\Upload Slots" gives "upload%20slots".
  if (lower.compare(0, std::strlen(kProgramKey), kProgramKey) == 0) {
    rest = rest.substr(std::strlen(kProgramKey));
  }
  std::string name;
  for (const char c : Lower(rest)) {
    if (c == '\\' || c == '/') {
      // A separator adds no dot at the start or after another dot, so doubled separators give a
      // single dot.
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
  if (Exists()) return true;
  // An empty change with create set writes an empty file, because the file is missing.
  return Apply(StoreChange{}, true, nullptr);
}

std::shared_ptr<const StoreSnapshot> UserStore::Snapshot() const {
  ClearStoreError();
  const std::string folder = StoreFolder();
  if (folder.empty()) {
    ReportReadFailureOnce(
        "ERROR: The settings folder %S cannot be used (%S). Default values are used.\n");
    return nullptr;
  }
  const std::string path = folder + "/" + file_name_;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    const std::shared_ptr<const StoreSnapshot> cached = CachedSnapshot(path);
    // The cache is used only when the identity from stat equals the one recorded at read time, so
    // a replaced or edited file is read again.
    if (cached != nullptr && cached->identity == FileIdentity::Of(info)) return cached;
  }
  // Shared and best effort: writers replace the file atomically, so even a
  // reader that cannot open the lock file never sees half a file.
  const StoreLock lock(path, StoreLock::Mode::kShared);
  auto snapshot = std::make_shared<StoreSnapshot>();
  std::vector<StoreValue> values;
  const StoreRead state = ReadStoreFile(path, values, snapshot->identity);
  if (state != StoreRead::kRead) {
    // A missing or unreadable file drops any cached snapshot for the path.
    ForgetSnapshots(path);
    if (state == StoreRead::kFailed) {
      ReportReadFailureOnce(
          "ERROR: The settings file %S cannot be read (%S). Default values are used.\n");
    }
    return nullptr;
  }
  snapshot->values = StoreValueList(std::move(values));
  RememberSnapshot(path, snapshot);
  return snapshot;
}

bool UserStore::Load(std::vector<StoreValue>& values) const {
  const std::shared_ptr<const StoreSnapshot> snapshot = Snapshot();
  if (snapshot == nullptr) {
    values.clear();
    return false;
  }
  values = snapshot->values.Values();
  return true;
}

bool UserStore::Apply(const StoreChange& change, bool create, int* removed) const {
  if (removed != nullptr) *removed = 0;
  // Nothing to write when the file, as this process last read it and
  // unchanged since, already holds the change.
  const std::shared_ptr<const StoreSnapshot> known = Snapshot();
  // This return needs no lock. A missing file yields no snapshot and never takes it, so create
  // still goes on to write.
  if (known != nullptr && !known->values.WouldChange(change)) return true;
  ClearStoreError();
  const std::string folder = StoreFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + file_name_;
  const StoreLock lock(path, StoreLock::Mode::kExclusive);
  if (!lock.Held()) return false;
  // Re-read under the lock: what other processes stored since stays.
  std::vector<StoreValue> values;
  auto snapshot = std::make_shared<StoreSnapshot>();
  const StoreRead state = ReadStoreFile(path, values, snapshot->identity);
  if (state == StoreRead::kFailed) return false;
  // A missing file reads as no values, so the change applies to an empty list.
  snapshot->values = StoreValueList(std::move(values));
  const bool changed = snapshot->values.Apply(change, removed);
  // The file is written when the change altered something, or when create asks that a missing file
  // exist; WriteStoreFile fills in the new identity.
  if (changed || (create && state == StoreRead::kMissing)) {
    if (!WriteStoreFile(folder, file_name_, snapshot->values.Values(), snapshot->identity)) {
      return false;
    }
  } else if (state == StoreRead::kMissing) {
    return true;
  }
  // An unchanged existing file is cached too, with the identity read under the lock.
  RememberSnapshot(path, snapshot);
  return true;
}

bool UserStore::Set(const StoreValue& value) const {
  return SetMany({value});
}

bool UserStore::SetMany(const std::vector<StoreValue>& values) const {
  StoreChange change;
  change.set = values;
  return Update(change);
}

bool UserStore::Update(const StoreChange& change) const {
  ClearStoreError();
  // Values without a name are refused before any file work; names to remove are not checked.
  for (const std::vector<StoreValue>* list : {&change.set, &change.set_if_missing}) {
    for (const StoreValue& value : *list) {
      if (value.name.empty()) {
        SetStoreError(FilePath(), "a value without a name");
        return false;
      }
    }
  }
  return Apply(change, true, nullptr);
}

bool UserStore::Remove(const std::string& name) const {
  ClearStoreError();
  // Remove never creates a file, and it reports true only when a value was actually removed.
  if (!Exists()) return false;
  StoreChange change;
  change.remove.push_back(name);
  int removed = 0;
  return Apply(change, false, &removed) && removed > 0;
}

bool UserStore::RemoveKey() const {
  ClearStoreError();
  const std::string folder = StoreFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + file_name_;
  const StoreLock lock(path, StoreLock::Mode::kExclusive);
  if (!lock.Held()) return false;
  // The cached snapshots are dropped while the exclusive lock is held, before the file goes.
  ForgetSnapshots(path);
  bool ok = true;
  // A file that is already gone is not an error.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    SetStoreErrno(path, errno);
    ok = false;
  }
  // Sub-keys are the files named after this one and a ".".
  if (DIR* dir = opendir(folder.c_str())) {
    const std::string prefix = file_name_ + ".";
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // Sub-keys are names that start with this name and a dot. Names containing ".lock" or
      // ".corrupt-" anywhere are kept; for "upload", "upload.slots" is removed but "upload.lock"
      // is not.
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      if (name.find(".lock") != std::string::npos || name.find(".corrupt-") != std::string::npos) {
        continue;
      }
      if (unlinkat(dirfd(dir), entry->d_name, 0) != 0) {
        SetStoreErrno(folder + "/" + name, errno);
        ok = false;
      }
    }
    closedir(dir);
  }
  // The folder is synced once after all removals, even when some of them failed.
  SyncFolder(folder);
  return ok;
}

}  // namespace platform
