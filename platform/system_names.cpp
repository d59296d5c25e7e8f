/*
 * Reads the host name and the effective user's login name, giving nothing when either cannot be
 * read or is empty.
 */
#include "platform/system_names.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::optional<std::string> ComputerName() {
  char buffer[1024] = {};
  // One byte is held back from gethostname, so a name that fills the buffer still ends at the
  // zeroed last byte.
  if (::gethostname(buffer, sizeof(buffer) - 1) != 0 || buffer[0] == '\0') return std::nullopt;
  return std::string(buffer);
}

std::optional<std::string> UserName() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  int error = 0;
  // On ERANGE the buffer doubles until it reaches 1 MiB; an ERANGE past that counts as failure.
  while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) ==
             ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (error != 0 || found == nullptr || found->pw_name == nullptr || found->pw_name[0] == '\0') {
    return std::nullopt;
  }
  return std::string(found->pw_name);
}

}  // namespace platform
