#include "shell/program_options.hpp"

#include "platform/program_path.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/shell_state.hpp"

namespace {

// Each program option is a whole argument, so the queue's lines are the tokens.
bool TakeOption(const std::string& name, std::string* value = nullptr) {
  CommandArgs lines(CommandQueue().begin(), CommandQueue().end());
  const bool found = HasOption(lines, name, value);
  if (found) ReplaceCommandQueue(lines);
  return found;
}

}  // namespace

ProgramOptions TakeProgramOptions() {
  ProgramOptions options;
  std::string ini;
  if (TakeOption("ini", &ini)) options.start_script = ini;
  if (TakeOption("od") && !CommandQueue().empty()) {
    options.start_script = platform::ReplaceExtension(CommandQueue().front(), "ini");
  }
  options.exit_when_done = TakeOption("exit");
  if (TakeOption("h")) {
    options.help_mode = true;
    options.exit_when_done = true;
  }
  options.no_maximize = TakeOption("nm");
  return options;
}
