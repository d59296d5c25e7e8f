#include <iostream>

#include "commands/showerrorstatus.hpp"
#include "shell/help_title.hpp"

void Help_showerrorstatus() {
  PrintCommandHelp("showerrorstatus", "  (show whether a command of a script has failed)",
                   {"::                   showerrorstatus", "::",
                    "::    Prints \"Error status is : OK\" or \"Error status is : FAILURE\"."});
}

int Command_showerrorstatus(CommandArgs args, AWS&, int*) {
  if (args.size() != 1) {
    std::cout << "Command error.\n";
    return kStatusFailure;
  }
  std::cout << "Error status is : " << (GetExitStatus() != 0 ? "FAILURE" : "OK") << "\n";
  return kStatusSuccess;
}
