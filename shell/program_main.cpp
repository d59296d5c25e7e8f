#include "shell/program_main.hpp"

#include <ctime>
#include <iostream>

#include "foundation/mime_types.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/trace_log.hpp"
#include "shell/command_loop.hpp"
#include "shell/command_table.hpp"
#include "shell/console_colors.hpp"
#include "shell/console_services.hpp"
#include "shell/help_command.hpp"
#include "shell/program_options.hpp"
#include "shell/shell_state.hpp"

namespace {

std::string LocalTimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, format, &local);
  return buffer;
}

void PrintStartLines() {
  std::cout << "\n";
  PrintBanner();
  std::cout << "\n";
  std::cout << SetStreamColor(platform::kColorBrightGreen)
            << "  Started : " << LocalTimeText("%Y-%m-%d %H:%M:%S") << "\n"
            << SetStreamColor(platform::kColorWhite) << "\n";
}

void QueueArguments(const std::vector<std::string>& arguments) {
  CommandQueue().clear();
  for (const std::string& argument : arguments) CommandQueue().push_back(argument);
}

}  // namespace

void LogToConsole(const std::string& text, int) {
  std::cout << text << "\n";
}

int ProgramMain(const std::vector<std::string>& arguments) {
  SetLogSink(LogToConsole);
  FillMimeTypeMap();
  RegisterCommands();
  QueueArguments(arguments);
  const ProgramOptions options = TakeProgramOptions();
  if (!options.help_mode) ProcessConsole().Setup(true);
  if (!options.no_maximize && !options.help_mode) MaximizeConsoleWindow(FindConsoleWindow());

  AWS aws("", "", "");
  SetLastStatus(0);
  PrintStartLines();

  if (!CommandQueue().empty()) CommandQueue().pop_front();  // the program path
  if (!options.start_script.empty()) {
    CommandQueue().push_front("exec \"" + options.start_script + "\"");
  }

  if (RunCommandLoop(aws, options.exit_when_done) == LoopEnd::kRuntimeError) return 1;

  std::cout << "\n    Ended : " << LocalTimeText("%Y-%m-%dT%H:%M:%S") << "\n";
  std::cout.flush();
  return GetExitStatus();
}
