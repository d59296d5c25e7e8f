#include "platform/open_file_path.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace platform {

std::string OpenFilePath(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char buffer[PATH_MAX + 1];
  const ssize_t length = readlink(link.c_str(), buffer, PATH_MAX);
  if (length <= 0) return {};
  const std::string path(buffer, static_cast<size_t>(length));
  // The kernel's text for a deleted file is no path: the path must still
  // name this very file.
  struct stat open_info {};
  struct stat path_info {};
  if (fstat(fd, &open_info) != 0 || lstat(path.c_str(), &path_info) != 0) return {};
  if (open_info.st_dev != path_info.st_dev || open_info.st_ino != path_info.st_ino) return {};
  return path;
}

}  // namespace platform
