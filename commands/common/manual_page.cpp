/*
 * Finds the HTML manual beside the running program by giving the executable's path an html
 * extension, checks that it can be read, and asks the desktop to open it. One line is printed for
 * each way this can fall short.
 */
#include "commands/common/manual_page.hpp"

#include <unistd.h>

#include "platform/console_print.hpp"
#include "platform/desktop_opening.hpp"
#include "platform/program_path.hpp"
#include "shell/shell_state.hpp"

namespace {

std::string ManualBeside(const std::string& program) {
  // An empty program path gives an empty manual path without calling ReplaceExtension.
  return program.empty() ? std::string() : platform::ReplaceExtension(program, "html");
}

}  // namespace

std::string ManualPath() {
  return ManualBeside(platform::ExecutablePath());
}

int OpenManual() {
  return OpenManual(platform::ReadExecutablePath());
}

int OpenManual(const platform::ExecutablePathRead& program) {
  if (program.error != 0 || program.path.empty()) {
    platform::ConsolePrintf(
        "The manual could not be found: it is looked for beside the program's own file, whose "
        "path could not be read (%S).\n",
        platform::ExecutablePathError(program).c_str());
    return kStatusFailure;
  }
  const std::string manual = ManualBeside(program.path);
  // Readability is checked first, so a missing file is reported here rather than left to the
  // browser.
  if (access(manual.c_str(), R_OK) != 0) {
    platform::ConsolePrintf("%S : not found. \n", manual.c_str());
    return kStatusFailure;
  }
  if (platform::OpenWithDesktop(manual) != platform::DesktopOpening::kOpened) {
    // Reading it is up to the user then; the manual is there all the same.
    platform::ConsolePrintf("No browser could be started. The manual is at: %S\n", manual.c_str());
  }
  return kStatusSuccess;
}
