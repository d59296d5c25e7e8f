#pragma once
#include <optional>
#include <string>

namespace platform {

// The value of an environment variable, its name compared without regard to
// ASCII case (as users of the program expect from Windows); an exact match
// wins over others. Nothing when no variable has that name.
std::optional<std::string> GetEnvironmentIgnoringCase(const std::string& name);

}  // namespace platform
