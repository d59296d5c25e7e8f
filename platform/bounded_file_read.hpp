#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>

// Reading a whole file that the program keeps or is given (scripts, settings)
// with an upper size, so that a device, a pipe or a huge file never makes it
// block or grow without limit.
namespace platform {

enum class FileRead {
  kRead,
  kMissing,     // no such file (errno ENOENT or ENOTDIR)
  kNotRegular,  // a folder, device, pipe or socket
  kTooLarge,    // more than the limit
  kFailed,      // open or read failed; errno tells why
};

struct FileReadResult {
  FileRead state = FileRead::kFailed;
  bool opened = false;   // false when the open itself failed
  int error_number = 0;  // errno of a failed open or read
  struct stat info {};   // the file opened
};

// Reads the whole regular file at path into content (cleared first) when it
// holds at most limit bytes. A pipe or device is never read from: the file is
// opened without blocking and checked before the first read.
FileReadResult ReadRegularFile(const std::string& path, size_t limit, std::string& content);

// A short English reason for a result that is not kRead ("not a regular
// file", "larger than 16 MiB", or the system's text of the error number).
std::string FileReadReason(const FileReadResult& result, size_t limit);

}  // namespace platform
