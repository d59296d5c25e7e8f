#include "shell/program_options.hpp"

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

std::string OwnStartScript(const platform::ExecutablePathRead& program, const std::string& ini,
                           std::string& failure) {
  failure.clear();
  if (program.error == 0 && !program.path.empty()) {
    return platform::ReplaceExtension(program.path, "ini");
  }
  failure =
      "No start script ran: -od runs the script beside the program's own file, whose path "
      "could not be read (" +
      platform::ExecutablePathError(program) + ").";
  if (!ini.empty()) failure += " -od replaces -ini:" + ini + ", which did not run either.";
  return std::string();
}

ProgramOptions TakeProgramOptions() {
  ProgramOptions options;
  std::string ini;
  if (TakeOption("ini", &ini)) options.start_script = ini;
  // The script beside the program itself: argument 0 of a program started
  // through PATH is its bare name, which would name a file of whatever
  // folder the user stands in.
  if (TakeOption("od")) {
    options.start_script =
        OwnStartScript(platform::ReadExecutablePath(), ini, options.start_script_failure);
  }
  options.exit_when_done = TakeOption("exit");
  if (TakeOption("h")) {
    options.help_mode = true;
    options.exit_when_done = true;
  }
  options.no_maximize = TakeOption("nm");
  return options;
}
