/*
 * Prints FAILURE when GetExitStatus is nonzero, else OK; any argument is refused with a failure
 * status.
 */
#include <iostream>

#include "commands/showerrorstatus.hpp"

int Command_showerrorstatus(CommandArgs args, AWS&, int*) {
  if (args.size() != 1) {
    std::cout << "Command error.\n";
    return kStatusFailure;
  }
  std::cout << "Error status is : " << (GetExitStatus() != 0 ? "FAILURE" : "OK") << "\n";
  return kStatusSuccess;
}
