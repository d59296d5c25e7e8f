/*
 * Installs the crash handler, then returns ProgramMain's exit code for the arguments copied as
 * strings.
 */
#include <string>
#include <vector>

#include "shell/crash_report.hpp"
#include "shell/program_main.hpp"

int main(int argc, char** argv) {
  InstallCrashHandler();
  std::vector<std::string> arguments(argv, argv + argc);
  return ProgramMain(arguments);
}
