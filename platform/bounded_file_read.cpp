/*
 * Reads a whole regular file into a string under a byte limit, and turns a result into a short
 * reason. ReadRegularFile opens without blocking and checks the type and size with fstat before
 * any read. Only then does ReadUpTo read in 64 KiB chunks until the end of the file, or until the
 * limit would be passed. Content is cleared on every outcome but kRead.
 */
#include "platform/bounded_file_read.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

FileReadResult Failure(FileRead state, int error_number) {
  FileReadResult result;
  result.state = state;
  result.error_number = error_number;
  return result;
}

// Reads until the end or until more than limit bytes arrived (the file may
// grow while it is read).
FileRead ReadUpTo(int fd, size_t limit, std::string& content, int& error_number) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_number = errno;
      return FileRead::kFailed;
    }
    if (got == 0) return FileRead::kRead;
    // The check comes before the append, so content never exceeds limit, and a file that grew past
    // its fstat size still ends as kTooLarge.
    if (content.size() + static_cast<size_t>(got) > limit) return FileRead::kTooLarge;
    content.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, size_t limit, std::string& content) {
  content.clear();
  // Without O_NONBLOCK opening a pipe would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error_number = errno;
    // ENOTDIR counts as missing: a component of the path that is not a folder means no such file.
    const bool missing = error_number == ENOENT || error_number == ENOTDIR;
    return Failure(missing ? FileRead::kMissing : FileRead::kFailed, error_number);
  }
  FileReadResult result;
  result.opened = true;
  if (fstat(fd, &result.info) != 0) {
    result.state = FileRead::kFailed;
    result.error_number = errno;
  } else if (!S_ISREG(result.info.st_mode)) {
    result.state = FileRead::kNotRegular;
  } else if (static_cast<unsigned long long>(result.info.st_size) > limit) {
    result.state = FileRead::kTooLarge;
  } else {
    content.reserve(static_cast<size_t>(result.info.st_size));
    result.state = ReadUpTo(fd, limit, content, result.error_number);
  }
  close(fd);
  if (result.state != FileRead::kRead) content.clear();
  return result;
}

std::string FileReadReason(const FileReadResult& result, size_t limit) {
  switch (result.state) {
    case FileRead::kRead:
      return {};
    case FileRead::kNotRegular:
      return "not a regular file";
    case FileRead::kTooLarge:
      // A limit of 16777216 (16 × 2^20) gives "larger than 16 MiB"; 16777217 gives the byte count
      // instead.
      if (limit % (1u << 20) == 0) return "larger than " + std::to_string(limit >> 20) + " MiB";
      return "larger than " + std::to_string(limit) + " bytes";
    default:
      return std::strerror(result.error_number);
  }
}

}  // namespace platform
