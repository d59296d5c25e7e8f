#include "commands/common/multi_object_flags.hpp"

#include "commands/common/multi_object_status.hpp"
#include "conditions/filter_flags.hpp"
#include "platform/console_print.hpp"
#include "shell/confirmation.hpp"
#include "shell/handler_toolkit.hpp"

void ReadMultiObjectFlags(CommandArgs& args, MultiObjectFlags& flags) {
  flags.recursive = HasOption(args, "s");
  flags.regex = HasOption(args, "r");
  flags.simulate = HasOption(args, "sim");
  flags.stop_on_error = HasOption(args, "stoponerror");
  flags.version_given = HasOption(args, "version", &flags.version_id);
  flags.versions = HasOption(args, "inclversions");
  std::string noconfirm;
  const bool noconfirm_given = HasOption(args, "noconfirm", &noconfirm);
  flags.threshold = ConfirmThreshold(noconfirm_given, noconfirm);
}

bool ReadFiltersAndCheck(CommandArgs& args, MultiObjectFlags& flags, FILTER_OPTIONS& filter,
                         void (*help)(), const std::string& refused_consequence) {
  if (ParseFilterOptions(args, filter) != 0) {
    platform::ConsolePrintf("\n");
    return false;
  }
  if (filter.onlyprev) flags.versions = true;
  if (CheckInvalidOptions(args, 1)) {
    help();
    return false;
  }
  // Without its value the current object, not one version, would be acted on.
  if (flags.version_given && flags.version_id.empty()) {
    PrintEmptyValueRefusal("version", refused_consequence);
    return false;
  }
  // One named version is sent as named: a filter could not hold it back.
  if (flags.version_given && !filter.cond.empty()) {
    PrintFlagRefusal("-version cannot be combined with a filter; " + refused_consequence + ".");
    return false;
  }
  // The versions of a name are found by listing them; one named version is not.
  if (flags.version_given && flags.versions) {
    PrintFlagRefusal("-version cannot be combined with -inclversions; " + refused_consequence +
                     ".");
    return false;
  }
  return true;
}
