/*
 * Turns put's LOCAL_FILES argument into a folder and a name pattern. A relative source is joined
 * to the current folder, and the last part of the path becomes the pattern. Without wildcards or
 * -r, stat decides whether the name is a whole folder, a name to look for in the tree, or one
 * file.
 */
#include "upload/local_source.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "foundation/local_paths.hpp"
#include "foundation/wildcards.hpp"
#include "platform/system_error_codes.hpp"

bool CurrentLocalFolder(std::string& folder) {
  // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles until the path
  // fits: 4096, 8192 and so on.
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
  folder = buffer.data();
  return true;
}

std::string LocalErrorText(int error_number) {
  return platform::SystemErrorText(error_number);
}

bool ResolveLocalSource(const std::string& source, bool subfolders, bool regex, LocalSource& out,
                        std::string& error_path, std::string& error_text) {
  out = LocalSource();
  // A regex is never resolved as a path: "*" makes the folder the current one.
  const std::string named = regex ? std::string("*") : source;
  std::string current = "/";
  if (named.empty() || named.front() != '/') {
    if (!CurrentLocalFolder(current)) {
      // Resolved against "/" instead, the put would take (and with -move
      // delete) the files of the root folder.
      error_text = LocalErrorText(errno);
      error_path = ".";
      return false;
    }
  }
  const std::string path = AppendLocalPathAndResolve(current, named);
  const size_t slash = path.rfind('/');
  out.folder = path.substr(0, slash + 1);
  out.pattern = path.substr(slash + 1);
  // An empty or "." last part means the whole folder.
  if (out.pattern.empty() || out.pattern == ".") out.pattern = "*";
  out.wildcard = !regex && HasWildcards(out.pattern);
  if (out.wildcard || regex) return true;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    out.folder = path.back() == '/' ? path : path + "/";
    out.pattern = "*";
    out.wildcard = true;
    return true;
  }
  if (subfolders) {
    out.named_in_tree = true;
    return true;
  }
  // Stat is read again so that errno belongs to this failure.
  if (::stat(path.c_str(), &info) != 0) {
    error_path = path;
    error_text = LocalErrorText(errno);
    return false;
  }
  out.single_file = true;
  return true;
}
