#include "upload/local_walk.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <utf8.h>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "foundation/display_text.hpp"
#include "upload/local_source.hpp"

namespace {

enum class EntryKind { kFile, kFolder, kOther, kUnreadable };

// kUnreadable (with errno) when the entry's own status cannot be read: a
// name too long for the system or a folder that can be listed but not
// searched. Passing such an entry over would leave its files unsent without
// a word; an entry removed since the listing is simply gone.
EntryKind KindOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? EntryKind::kOther : EntryKind::kUnreadable;
  }
  if (S_ISDIR(info.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(info.st_mode)) return EntryKind::kFile;
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    return EntryKind::kFile;
  }
  return EntryKind::kOther;
}

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load();
}

// The names of a folder; false with errno when it cannot be read.
bool ReadFolderNames(const std::string& folder, std::vector<std::string>& names, int& error) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    error = errno;
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  error = errno;
  ::closedir(dir);
  return error == 0;
}

}  // namespace

std::string PrintableLocalName(const std::string& name) {
  std::string out;
  auto it = name.begin();
  while (it != name.end()) {
    auto valid_end = utf8::find_invalid(it, name.end());
    out += DisplayText(std::string(it, valid_end));
    if (valid_end == name.end()) break;
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*valid_end));
    out += escaped;
    it = valid_end + 1;
  }
  return out;
}

bool WalkLocalFolder(const std::string& folder, bool recursive, const std::atomic<bool>* cancel,
                     const std::function<void(const LocalWalkEntry&)>& visit,
                     LocalWalkError& error) {
  std::vector<std::string> names;
  int error_number = 0;
  if (!ReadFolderNames(folder, names, error_number)) {
    error.path = folder;
    error.text = LocalErrorText(error_number);
    return false;
  }
  for (const std::string& name : names) {
    if (Cancelled(cancel)) return true;
    const std::string path = folder + name;
    switch (KindOf(path)) {
      case EntryKind::kFile:
        visit(LocalWalkEntry{path, name});
        break;
      case EntryKind::kFolder:
        if (recursive && !WalkLocalFolder(path + "/", true, cancel, visit, error)) return false;
        break;
      case EntryKind::kOther:
        break;
      case EntryKind::kUnreadable:
        error.path = path;
        error.text = LocalErrorText(errno);
        return false;
    }
  }
  return true;
}
