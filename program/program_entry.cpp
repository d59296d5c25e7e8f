#include <string>
#include <vector>

#include "commands/command_words.hpp"
#include "shell/crash_report.hpp"
#include "shell/program_main.hpp"

// The program's entry sits above every library: it fills the shell's command
// table with the commands, which the shell itself cannot reach, and starts the
// shell.
int main(int argc, char** argv) {
  InstallCrashHandler();
  InstallConditionsAndCommands();
  std::vector<std::string> arguments(argv, argv + argc);
  return ProgramMain(arguments);
}
