#include "shell/typed_s3_path.hpp"

#include <algorithm>
#include <vector>

#include "foundation/path_resolution.hpp"
#include "foundation/unicode.hpp"
#include "shell/shell_state.hpp"

namespace {

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The ways to write `path` from the location: below it, its part after the
// location; from anywhere, up to the top and down again.
std::vector<std::string> WaysFrom(const std::string& location, const std::string& path) {
  std::vector<std::string> ways;
  if (!location.empty() && location.back() == '/' && path.size() >= location.size() &&
      path.compare(0, location.size(), location) == 0) {
    ways.push_back(path.substr(location.size()));
  }
  // "/B/F/" is two levels below the top ("a//" holds an empty piece).
  std::string up;
  for (auto n = std::count(location.begin(), location.end(), '/') - 1; n > 0; --n) up += "../";
  ways.push_back(up + path.substr(1));
  return ways;
}

}  // namespace

bool TypeableAsToken(const std::string& text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const UTF8Sequence sequence = ReadUTF8Sequence(text, pos);
    if (!sequence.valid || sequence.value == '"' || IsControl(sequence.value)) return false;
    pos += sequence.length;
  }
  return true;
}

std::string TypedS3Path(const std::string& path, const std::string& tail,
                        const std::string& resolved, bool keep_last_part) {
  const std::string location = GetCurrentS3Location();
  for (std::string way : WaysFrom(location, path)) {
    way += tail;
    if (!way.empty() && way.front() == '-') way = "./" + way;
    if (way.empty() || !TypeableAsToken(way)) continue;
    if (ResolveS3Path(location, way, keep_last_part) != resolved) continue;
    return way.find(' ') == std::string::npos ? way : "\"" + way + "\"";
  }
  return std::string();
}

std::string TypedS3Path(const std::string& path) {
  return TypedS3Path(path, "", path, false);
}
