#pragma once
#include <cstdint>
#include <string>

#include "shell/filter_options.hpp"
#include "shell/shell_state.hpp"

// The flags that del and restore share.
struct MultiObjectFlags {
  bool recursive = false;
  bool regex = false;
  bool simulate = false;
  bool stop_on_error = false;
  bool versions = false;
  bool version_given = false;
  std::string version_id;
  uint64_t threshold = 0;  // of the confirmation
};

// -s, -r, -sim, -stoponerror, -version, -inclversions, -noconfirm.
void ReadMultiObjectFlags(CommandArgs& args, MultiObjectFlags& flags);

// The filter flags (-onlyprev turns on versions), the check for leftover
// tokens (the help follows) and the refusal of an empty -version or of one
// with a filter. False, after printing why, when the command must end with
// status 1; nothing has been sent then.
bool ReadFiltersAndCheck(CommandArgs& args, MultiObjectFlags& flags, FILTER_OPTIONS& filter,
                         void (*help)(), const std::string& refused_consequence);
