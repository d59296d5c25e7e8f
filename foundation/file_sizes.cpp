/*
 * Reads file sizes through Boost or stat and seeks a descriptor to an absolute offset.
 */
#include "foundation/file_sizes.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>

bool TryGetFileSize(const std::string& path, uint64_t& size) {
  boost::system::error_code error;
  const boost::uintmax_t value = boost::filesystem::file_size(path, error);
  if (error) return false;
  size = value;
  return true;
}

uint64_t GetFileSizeOrZero(const std::string& path) {
  uint64_t size = 0;
  // A missing or unreadable file and an empty file both give 0.
  return TryGetFileSize(path, size) ? size : 0;
}

int64_t GetFileSizeByPath(const std::string& path) {
  struct stat info {};
  // -1 tells a failed stat apart from the 0 that a folder gives.
  if (::stat(path.c_str(), &info) != 0) return -1;
  return S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
}

bool SeekFile(int fd, uint64_t offset) {
  // off_t is signed, so offsets past INT64_MAX are refused before the cast.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(-1);
}
