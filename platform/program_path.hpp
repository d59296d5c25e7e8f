#pragma once
#include <string>

namespace platform {

// The absolute path of the running program (/proc/self/exe); empty on failure.
std::string ExecutablePath();

// The path with the text after its last '.' in the file name replaced by the
// new extension, or the extension appended when the name has none.
// ReplaceExtension("/opt/corvantis", "rpt") gives "/opt/corvantis.rpt".
std::string ReplaceExtension(const std::string& path, const std::string& extension);

}  // namespace platform
