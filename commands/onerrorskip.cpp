#include <boost/algorithm/string/predicate.hpp>
#include <iostream>

#include "commands/onerrorskip.hpp"
#include "shell/help_title.hpp"

void Help_onerrorskip() {
  PrintCommandHelp("onerrorskip", "  (skip the rest of a script after a failed command)",
                   {"::               onerrorskip [ON|OFF]",
                    "::", "::    With ON, once a queued command (of a script or of the program's",
                    "::    arguments) has failed, the queued lines after it are skipped, except q,",
                    "::    quit, exit, reseterrorstatus, showerrorstatus, onerrorskip and pause.",
                    "::    OFF, the setting at start, runs them all. Without a value: shows it."});
}

int Command_onerrorskip(CommandArgs args, AWS&, int*) {
  if (args.size() >= 2) {
    if (boost::algorithm::iequals(args[1], "on")) {
      SetOnErrorSkip(true);
    } else if (boost::algorithm::iequals(args[1], "off")) {
      SetOnErrorSkip(false);
    } else {
      std::cout << "Use ON or OFF values for OnErrorSkip (e.g. OnErrorSkip ON or OnErrorSkip OFF)"
                << "\n";
      return kStatusFailure;
    }
  }
  std::cout << "OnErrorSkip is " << (GetOnErrorSkip() ? "ON" : "OFF") << "\n";
  return kStatusSuccess;
}
