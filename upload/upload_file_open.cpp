/*
 * Opens local files for an upload and reads their size and MD5. OpenFileForUpload gives a
 * descriptor only for a regular file; FileMD5 opens through it and hashes with OpenFileMD5, the
 * holder closing the descriptor.
 */
#include "upload/upload_file_open.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/hashes.hpp"
#include "platform/system_error_codes.hpp"
#include "upload/file_handle_holder.hpp"

int OpenFileForUpload(const std::string& path, int& error_number) {
  error_number = 0;
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_number = errno;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // When fstat fails, info stays zeroed, so the error is kNotRegularFile.
    error_number = S_ISDIR(info.st_mode) ? EISDIR : platform::kNotRegularFile;
    ::close(fd);
    return -1;
  }
  return fd;
}

int64_t OpenFileSize(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool OpenFileMD5(int fd, std::string& md5, int& error_number) {
  unsigned char digest[kMaxDigestLength];
  const size_t length = CalculateHash(digest, nullptr, 0, fd, false);
  if (length == 0) {
    // A zero-length digest is taken as a failed read and reported as EIO.
    error_number = EIO;
    return false;
  }
  md5 = Hash2String(digest, length);
  return true;
}

std::string FileMD5(const std::string& path) {
  int error_number = 0;
  const CFileHandleHolder file(OpenFileForUpload(path, error_number));
  std::string md5;
  if (!file.IsValid() || !OpenFileMD5(file.Get(), md5, error_number)) return std::string();
  return md5;
}
