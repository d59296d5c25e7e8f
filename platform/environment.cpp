/*
 * Finds an environment variable's value, first by exact name through getenv, then by the first
 * environ entry whose name matches ignoring ASCII case.
 */
#include "platform/environment.hpp"

#include <strings.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {

std::optional<std::string> GetEnvironmentIgnoringCase(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return std::nullopt;
  if (const char* exact = std::getenv(name.c_str())) return std::string(exact);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    // The length check keeps "PATH" from matching "PATHEXT=..." by prefix.
    if (equals == nullptr || static_cast<std::size_t>(equals - *entry) != name.size()) continue;
    if (::strncasecmp(*entry, name.c_str(), name.size()) == 0) return std::string(equals + 1);
  }
  return std::nullopt;
}

}  // namespace platform
