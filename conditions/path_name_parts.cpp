#include "conditions/path_name_parts.hpp"

PathNameParts SplitPathName(const std::string& path) {
  PathNameParts parts;
  // Keys and local paths alike: a backslash is a character of a name.
  const std::size_t separator = path.rfind('/');
  if (separator == std::string::npos) {
    parts.name = path;
  } else if (separator + 1 == path.size()) {
    parts.name.assign(1, '.');
  } else {
    parts.name = path.substr(separator + 1);
  }
  const std::size_t dot = parts.name.rfind('.');
  if (parts.name == "." || parts.name == ".." || dot == std::string::npos) {
    parts.stem = parts.name;
    return parts;
  }
  parts.extension = parts.name.substr(dot);
  parts.stem = parts.name.substr(0, dot);
  return parts;
}
