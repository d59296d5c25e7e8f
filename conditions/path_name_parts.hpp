#pragma once
#include <string>

// The name parts of an S3 key or a local path; "/" alone separates (a key
// "a\b.txt", like a local file of that name, is named "a\b.txt").
struct PathNameParts {
  std::string name;       // last element; "." when the path ends with a separator
  std::string extension;  // from the last "." of the name on, dot included
  std::string stem;       // the name without its extension
};

// photos/2014/img.tar.gz gives img.tar.gz, .gz, img.tar; photos/2014/ gives
// ".", "", "."; ".profile" is all extension with an empty stem; "." and ".."
// have no extension and are their own stem.
PathNameParts SplitPathName(const std::string& path);
