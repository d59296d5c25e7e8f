#include <string>
#include <vector>

#include "platform/line_editor.hpp"
#include "shell/crash_report.hpp"
#include "shell/program_main.hpp"
#include "shell/secret_lines.hpp"

namespace {

// Lines with credentials or an encryption password stay out of the history file.
bool KeepInHistory(const std::string& line) {
  return !LineCarriesSecret(line);
}

}  // namespace

int main(int argc, char** argv) {
  InstallCrashHandler();
  platform::SetHistoryFilter(KeepInHistory);
  std::vector<std::string> arguments(argv, argv + argc);
  return ProgramMain(arguments);
}
