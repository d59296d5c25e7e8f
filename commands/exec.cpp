/*
 * Runs exec, which checks for exactly one file name and announces it in bright green. It then
 * reads the file's lines and puts them in place of the queued commands.
 */
#include <iostream>

#include "commands/exec.hpp"
#include "platform/console_print.hpp"
#include "shell/console_colors.hpp"
#include "shell/help_title.hpp"
#include "shell/script_file.hpp"

int Command_exec(CommandArgs args, AWS&, int*) {
  // args[0] is the command name, so exactly one more token is accepted.
  if (args.size() != 2) {
    Help_exec();
    return kStatusFailure;
  }
  {
    // The inner block limits the green to the announcement line.
    ConsoleColorGuard green(platform::kColorBrightGreen);
    platform::ConsolePrintf("Loading and executing commands from file: %S\n", args[1].c_str());
  }
  std::vector<std::string> lines;
  // When the file cannot be read, the queue is left as it was.
  if (!ReadCommandFile(args[1], lines)) return kStatusFailure;
  ReplaceCommandQueue(lines);
  return kStatusSuccess;
}

void Help_exec() {
  PrintHelpTitle("exec", "  (execute all commands contained in a text file)");
  std::cout << ":: \n";
  std::cout << "::        exec FILE_NAME [-tofile:OUTPUT_FILENAME]\n";
}
