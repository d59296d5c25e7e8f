#include <unistd.h>

#include <cerrno>

#include <vector>

#include "commands/pwd.hpp"
#include "platform/console_print.hpp"

int Command_pwd(CommandArgs, AWS&, int*) {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr && errno == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  // A folder that no longer exists prints an empty line, as an unreadable
  // current directory always did.
  if (getcwd(buffer.data(), buffer.size()) == nullptr) buffer[0] = '\0';
  platform::ConsolePrintf("%S\n", buffer.data());
  return kStatusSuccess;
}
