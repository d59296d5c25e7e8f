#include "platform/user_folders.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/console_print.hpp"

namespace platform {
namespace {

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr) ? std::string(value) : std::string();
}

// An existing folder is the user's: its mode is never changed, but a folder
// that other users can read or write is pointed out once per run.
bool UseExistingFolder(const std::string& path, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  if ((info.st_mode & 0066) != 0) {
    static std::mutex mutex;
    static std::set<std::string> warned;
    const std::lock_guard<std::mutex> lock(mutex);
    if (warned.insert(path).second) {
      ConsoleErrPrintf(
          "WARNING: Other users can access the settings folder %S (mode %03o). \"chmod 700\" "
          "makes it private.\n",
          path.c_str(), static_cast<unsigned>(info.st_mode & 0777));
    }
  }
  return true;
}

// A folder this program makes is private from the start: 0700 whatever the umask.
bool MakePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return chmod(path.c_str(), 0700) == 0;
  if (errno != EEXIST) return false;
  struct stat info {};  // made by someone else at the same moment
  return stat(path.c_str(), &info) == 0 && UseExistingFolder(path, info);
}

// The folder of the innermost ScopedConfigFolder, if one lives.
std::mutex override_mutex;
std::optional<std::string> override_folder;

std::optional<std::string> OverriddenFolder() {
  std::lock_guard<std::mutex> lock(override_mutex);
  return override_folder;
}

}  // namespace

ScopedConfigFolder::ScopedConfigFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(override_mutex);
  had_previous_ = override_folder.has_value();
  if (had_previous_) previous_ = *override_folder;
  override_folder = folder;
}

ScopedConfigFolder::~ScopedConfigFolder() {
  std::lock_guard<std::mutex> lock(override_mutex);
  if (had_previous_) {
    override_folder = previous_;
  } else {
    override_folder.reset();
  }
}

std::string HomeFolderPath() {
  std::string home = EnvValue("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
      result != nullptr && result->pw_dir != nullptr) {
    return result->pw_dir;
  }
  return "/tmp";
}

std::string ConfigFolderPath() {
  if (std::optional<std::string> overridden = OverriddenFolder()) return *overridden;
  std::string folder = EnvValue("CORVANTIS_HOME");
  if (!folder.empty()) return folder;
  folder = EnvValue("XDG_CONFIG_HOME");
  if (!folder.empty()) return folder + "/corvantis";
  return HomeFolderPath() + "/.config/corvantis";
}

bool EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return UseExistingFolder(path, info);
  if (errno != ENOENT) return false;
  // Parents are created with the usual permissions; only the last folder is ours.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    const std::string parent = path.substr(0, pos);
    if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return MakePrivateFolder(path);
}

std::string EnsureConfigFolder() {
  const std::string folder = ConfigFolderPath();
  return EnsurePrivateFolder(folder) ? folder : std::string();
}

}  // namespace platform
