#include "commands/common/manual_page.hpp"

#include <unistd.h>

#include "platform/console_print.hpp"
#include "platform/desktop_opening.hpp"
#include "platform/program_path.hpp"
#include "shell/shell_state.hpp"

std::string ManualPath() {
  const std::string program = platform::ExecutablePath();
  return program.empty() ? std::string() : platform::ReplaceExtension(program, "html");
}

int OpenManual() {
  const std::string manual = ManualPath();
  if (manual.empty() || access(manual.c_str(), R_OK) != 0) {
    platform::ConsolePrintf("%S : not found. \n", manual.c_str());
    return kStatusFailure;
  }
  if (platform::OpenWithDesktop(manual) != platform::DesktopOpening::kOpened) {
    // Reading it is up to the user then; the manual is there all the same.
    platform::ConsolePrintf("No browser could be started. The manual is at: %S\n", manual.c_str());
  }
  return kStatusSuccess;
}
