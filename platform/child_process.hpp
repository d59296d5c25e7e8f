#pragma once
#include <string>
#include <vector>

// Starting other programs: always with an argument list, never through a shell,
// so nothing in a file name or setting can change what runs.
namespace platform {

// Starts the program (looked up on PATH when it has no '/') with the arguments
// and does not wait for it. Returns false when it could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// Opens a file or address with the desktop's default application (xdg-open).
bool OpenWithDesktop(const std::string& target);

}  // namespace platform
