#pragma once
#include <string>

// The setmeta command line that takes one metadata entry (a name such as
// "x-amz-meta-color") off one object, typed where the prompt stands now:
// the object's path from the current location, in double quotes when it
// holds a blank. A key whose name the command would read as a pattern ("*",
// "?") or could not be typed as it is (a double quote, a control character)
// is named by a regular expression of its exact characters with -r. "" when
// the object cannot be named alone on a command line (its folder holds such
// characters, or a "." or ".." piece that a typed path resolves).
std::string MetadataRemovalLine(const std::string& bucket, const std::string& key,
                                const std::string& name);
