#pragma once
#include <optional>
#include <string>

// Names of the machine and of the user running the program, in UTF-8.
namespace platform {

// The host name; nothing when it cannot be read.
std::optional<std::string> ComputerName();

// The login name of the process's user from the password database; nothing
// when it cannot be read.
std::optional<std::string> UserName();

}  // namespace platform
