#pragma once
#include <string>
#include <vector>

namespace platform {

// Appends the executable file name of every running process (the last element
// of /proc/N/exe, or the kernel's short name when the link cannot be read, as
// for other users' processes). False when the process table cannot be read.
bool RunningProcessNames(std::vector<std::string>& names);

}  // namespace platform
