#include "upload/metadata_removal_line.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/path_resolution.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/unicode.hpp"
#include "foundation/wildcards.hpp"
#include "shell/shell_state.hpp"

namespace {

// True when the text is well-formed UTF-8 and every character passes `keep`.
template <typename Keep>
bool EveryCharacter(const std::string& text, Keep keep) {
  for (std::size_t pos = 0; pos < text.size();) {
    const UTF8Sequence sequence = ReadUTF8Sequence(text, pos);
    if (!sequence.valid || !keep(sequence.value)) return false;
    pos += sequence.length;
  }
  return true;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Characters a typed token cannot carry as they are: the tokenizer drops
// double quotes, and a control character cannot be typed or shown.
bool TypeableAsIs(const std::string& text) {
  return EveryCharacter(text, [](char32_t c) { return c != '"' && !IsControl(c); });
}

// The ways to write `path` (an S3 path "/B/...") from the current location:
// below it, its part after the location; from anywhere, up to the top and
// down again.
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

// The first way that the command resolves back to `resolved` and that can be
// typed as one token ("" when none).
std::string TypedPath(const std::string& path, const std::string& tail, const std::string& resolved,
                      bool keep_last_part) {
  const std::string location = GetCurrentS3Location();
  for (std::string way : WaysFrom(location, path)) {
    way += tail;
    // A token that starts with "-" would be read as a flag.
    if (!way.empty() && way.front() == '-') way = "./" + way;
    if (way.empty() || !TypeableAsIs(way)) continue;
    if (ResolveS3Path(location, way, keep_last_part) != resolved) continue;
    return way.find(' ') == std::string::npos ? way : "\"" + way + "\"";
  }
  return std::string();
}

// A regular expression that matches exactly the name: every ASCII character
// but letters and digits, and every control character, as a hexadecimal
// escape; other characters as they are.
std::string ExactNameExpression(const std::string& name) {
  std::string expression;
  for (std::size_t pos = 0; pos < name.size();) {
    const UTF8Sequence sequence = ReadUTF8Sequence(name, pos);
    const char32_t c = sequence.value;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || (c >= 0x80 && !IsControl(c))) {
      expression += name.substr(pos, sequence.length);
    } else {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\x{%X}", static_cast<unsigned>(c));
      expression += escape;
    }
    pos += sequence.length;
  }
  return expression;
}

}  // namespace

std::string MetadataRemovalLine(const std::string& bucket, const std::string& key,
                                const std::string& name) {
  const std::string flag = " -meta:" + name;
  const std::string path = "/" + bucket + "/" + key;
  if (!HasWildcards(key) && TypeableAsIs(key)) {
    const std::string typed = TypedPath(path, "", path, false);
    if (!typed.empty()) return "setmeta " + typed + flag;
  }
  const std::string folder_key = S3FolderOfKey(key);
  const std::string name_part = key.substr(folder_key.size());
  // An expression is matched against well-formed text: a name that is not
  // has no exact one.
  if (!EveryCharacter(name_part, [](char32_t) { return true; })) return std::string();
  const std::string folder = "/" + bucket + "/" + folder_key;
  const std::string expression = ExactNameExpression(name_part);
  const std::string typed = TypedPath(folder, expression, folder + expression, true);
  return typed.empty() ? std::string() : "setmeta " + typed + " -r" + flag;
}
