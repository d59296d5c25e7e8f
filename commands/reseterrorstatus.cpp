#include <iostream>

#include "commands/reseterrorstatus.hpp"
#include "shell/help_title.hpp"

void Help_reseterrorstatus() {
  PrintCommandHelp("reseterrorstatus", "  (forget the failures of a script so far)",
                   {"::                    reseterrorstatus", "::",
                    "::    Clears the error status: the lines after it run also with onerrorskip",
                    "::    ON, and the program ends with 0 unless a later command fails."});
}

int Command_reseterrorstatus(CommandArgs args, AWS&, int*) {
  if (args.size() != 1) {
    std::cout << "Command error.\n";
    return kStatusFailure;
  }
  ClearBatchError();
  std::cout << "Error status reset.\n";
  return kStatusSuccess;
}
