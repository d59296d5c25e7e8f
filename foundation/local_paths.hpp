#pragma once
#include <string>

// Local file paths follow POSIX rules: only '/' separates ('\' is an ordinary
// character of a name), a leading '/' is the one root, and there are no
// drives or network roots.

// Removes "." pieces and runs of '/'; ".." removes the name before it. At the
// root ".." stays at the root; at the start of a relative path it is kept, so
// that the result still names the same place. A trailing '/' is kept.
std::string ResolveLocalPath(const std::string& path);

// The tail resolved against the base folder; an absolute tail stands alone.
std::string AppendLocalPathAndResolve(const std::string& base, const std::string& tail);
