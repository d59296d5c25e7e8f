/*
 * Sets or shows the OnErrorSkip switch. ON or OFF, in any letter case, sets it; any other value
 * fails without changing it; the current setting is printed afterwards.
 */
#include <boost/algorithm/string/predicate.hpp>
#include <iostream>

#include "commands/onerrorskip.hpp"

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
