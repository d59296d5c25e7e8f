#pragma once
#include <sys/types.h>

#include <string>

namespace platform {

// The running program's path, or why it could not be read (errno).
struct ExecutablePathRead {
  std::string path;
  int error = 0;
};

// The absolute path of the running program (/proc/self/exe).
ExecutablePathRead ReadExecutablePath();

// The path of ReadExecutablePath; empty when it could not be read.
std::string ExecutablePath();

// Why ReadExecutablePath could not read the path, as a line says it:
// "/proc/self/exe: File name too long".
std::string ExecutablePathError(const ExecutablePathRead& read);

// The link text of /proc/self/exe without the " (deleted)" that the kernel
// adds once the program's file is removed or replaced while it runs (a
// package upgrade): the path then names the file that took its place, or
// none. A name that ends so itself is kept when that file is the running
// one (its device and inode).
std::string WithoutRemovedMark(const std::string& link_text, dev_t device, ino_t inode);

// The path with the text after its last '.' in the file name replaced by the
// new extension, or the extension appended when the name has none.
// ReplaceExtension("/opt/corvantis", "rpt") gives "/opt/corvantis.rpt".
std::string ReplaceExtension(const std::string& path, const std::string& extension);

}  // namespace platform
