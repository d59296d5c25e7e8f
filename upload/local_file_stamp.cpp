/*
 * Fills a LocalFileStamp from stat, which follows links, so that two stamps can later be compared
 * to tell whether the file changed.
 */
#include "upload/local_file_stamp.hpp"

#include <sys/stat.h>

LocalFileStamp ReadLocalFileStamp(const std::string& path) {
  LocalFileStamp stamp;
  struct stat info {};
  // On failure, valid stays false and errno is left as stat set it.
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.valid = true;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<int64_t>(info.st_size);
  stamp.modified_seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  stamp.modified_nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}
