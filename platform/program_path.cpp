/*
 * Reads the running program's path from the /proc/self/exe link and strips the kernel's removal
 * mark, except when a file of that exact name is still the running one. ReadExecutablePath returns
 * either a path or an errno value. ExecutablePath drops the error, and ExecutablePathError turns
 * it into a line of text through SystemErrorText. ReplaceExtension is a separate helper that works
 * on the text of a path.
 */
#include "platform/program_path.hpp"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/system_error_codes.hpp"

namespace platform {
namespace {

constexpr const char* kSelfLink = "/proc/self/exe";
constexpr const char* kRemovedMark = " (deleted)";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string WithoutRemovedMark(const std::string& link_text, dev_t device, ino_t inode) {
  const std::string mark = kRemovedMark;
  if (!EndsWith(link_text, mark)) return link_text;
  struct stat named {};
  // When a file that really bears the mark in its name is the running one, the mark belongs to the
  // name and stays.
  if (stat(link_text.c_str(), &named) == 0 && named.st_dev == device && named.st_ino == inode) {
    return link_text;
  }
  return link_text.substr(0, link_text.size() - mark.size());
}

ExecutablePathRead ReadExecutablePath() {
  ExecutablePathRead read;
  // The kernel gives at most PATH_MAX - 1 bytes (else ENAMETOOLONG): a text
  // that fills the buffer would have been cut.
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t length = readlink(kSelfLink, buffer.data(), buffer.size());
  // A text that fills the whole buffer may have been cut, so it is refused as ENAMETOOLONG rather
  // than returned short; a failed readlink keeps its own errno.
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
    read.error = length < 0 ? errno : ENAMETOOLONG;
    return read;
  }
  const std::string link_text(buffer.data(), static_cast<size_t>(length));
  struct stat running {};
  // Without the running file's device and inode the mark cannot be judged, so the link text is
  // kept unchanged.
  if (stat(kSelfLink, &running) != 0) {
    read.path = link_text;
    return read;
  }
  read.path = WithoutRemovedMark(link_text, running.st_dev, running.st_ino);
  return read;
}

std::string ExecutablePath() {
  return ReadExecutablePath().path;
}

std::string ExecutablePathError(const ExecutablePathRead& read) {
  return std::string(kSelfLink) + ": " + SystemErrorText(read.error);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  const size_t slash = path.find_last_of('/');
  const size_t name_start = (slash == std::string::npos) ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  // A dot that lies only in a folder name is ignored: ("/a.b/c", "x") gives "/a.b/c.x", while
  // "/a/c.txt" gives "/a/c.x".
  if (dot == std::string::npos || dot < name_start) return path + "." + extension;
  return path.substr(0, dot + 1) + extension;
}

}  // namespace platform
