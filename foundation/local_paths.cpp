/*
 * Normalises POSIX-style paths by splitting on '/' into names and folding "." and ".." in NamesOf.
 * It then rejoins the names under the root, adding a trailing '/' for folders.
 */
#include "foundation/local_paths.hpp"

#include <vector>

namespace {

std::vector<std::string> NamesOf(const std::string& path, bool absolute) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The <= makes the text after the last '/' a piece too; in "a/" that piece is empty and is
  // skipped.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string piece = path.substr(start, end - start);
    start = end + 1;
    if (piece.empty() || piece == ".") continue;
    if (piece != "..") {
      names.push_back(piece);
    } else if (!names.empty() && names.back() != "..") {
      names.pop_back();
    } else if (!absolute) {
      names.push_back(piece);
    }
  }
  return names;
}

}  // namespace

std::string ResolveLocalPath(const std::string& path) {
  const bool absolute = !path.empty() && path.front() == '/';
  const std::vector<std::string> names = NamesOf(path, absolute);
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '/';
    out += names[i];
  }
  const std::size_t last_slash = path.rfind('/');
  const std::string last_piece =
      last_slash == std::string::npos ? path : path.substr(last_slash + 1);
  const bool folder =
      !path.empty() && (path.back() == '/' || last_piece == "." || last_piece == "..");
  if (!names.empty() && folder) out += '/';
  // A relative path that cancels out, such as "a/..", becomes ".".
  if (out.empty() && !path.empty()) return std::string(1, '.');
  return out;
}

std::string AppendLocalPathAndResolve(const std::string& base, const std::string& tail) {
  if (!tail.empty() && tail.front() == '/') return ResolveLocalPath(tail);
  // Without this check, an empty base would join to "/tail" and turn the path absolute.
  if (base.empty()) return ResolveLocalPath(tail);
  return ResolveLocalPath(base + "/" + tail);
}
