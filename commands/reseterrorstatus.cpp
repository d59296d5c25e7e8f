/*
 * Clears the batch error status; any argument after the command name is refused.
 */
#include <iostream>

#include "commands/reseterrorstatus.hpp"

int Command_reseterrorstatus(CommandArgs args, AWS&, int*) {
  if (args.size() != 1) {
    std::cout << "Command error.\n";
    return kStatusFailure;
  }
  ClearBatchError();
  std::cout << "Error status reset.\n";
  return kStatusSuccess;
}
