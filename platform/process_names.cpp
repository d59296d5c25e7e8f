/*
 * Lists running processes by scanning /proc for folders whose names are all digits. Each one is
 * named from its exe link, or from the comm file when the link cannot be read. Entries whose name
 * comes back empty are skipped, so the result is false both when /proc cannot be opened and when
 * no name at all was appended.
 */
#include "platform/process_names.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

namespace platform {

namespace {

bool IsProcessFolder(const char* name) {
  if (*name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

std::string ExecutableName(const std::string& folder) {
  char target[4096];
  // readlink writes no terminating zero, so the string is built from the length it returns.
  const ssize_t length = ::readlink((folder + "/exe").c_str(), target, sizeof(target) - 1);
  if (length > 0) {
    std::string path(target, static_cast<std::size_t>(length));
    // A replaced or removed program shows as "path (deleted)".
    const std::string deleted = " (deleted)";
    // The strict comparison keeps a path that is nothing but " (deleted)" whole.
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
      path.resize(path.size() - deleted.size());
    }
    const std::size_t slash = path.rfind('/');
    // "/usr/bin/vim" gives "vim"; a link text without a slash is returned as it is.
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  std::ifstream comm(folder + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

bool RunningProcessNames(std::vector<std::string>& names) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  bool any = false;
  while (const dirent* entry = ::readdir(proc)) {
    if (!IsProcessFolder(entry->d_name)) continue;
    const std::string name = ExecutableName(std::string("/proc/") + entry->d_name);
    if (name.empty()) continue;  // the process ended while we looked
    names.push_back(name);
    any = true;
  }
  ::closedir(proc);
  return any;
}

}  // namespace platform
