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

// The program's own path with ".ini" for its extension; none when the
// system cannot say where the program is.
std::string OwnStartScript() {
  const std::string program = platform::ExecutablePath();
  return program.empty() ? std::string() : platform::ReplaceExtension(program, "ini");
}

}  // namespace

ProgramOptions TakeProgramOptions() {
  ProgramOptions options;
  std::string ini;
  if (TakeOption("ini", &ini)) options.start_script = ini;
  // The script beside the program itself: argument 0 of a program started
  // through PATH is its bare name, which would name a file of whatever
  // folder the user stands in.
  if (TakeOption("od")) options.start_script = OwnStartScript();
  options.exit_when_done = TakeOption("exit");
  if (TakeOption("h")) {
    options.help_mode = true;
    options.exit_when_done = true;
  }
  options.no_maximize = TakeOption("nm");
  return options;
}
