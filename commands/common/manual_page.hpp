#pragma once
#include <string>

#include "platform/program_path.hpp"

// The manual: one HTML page beside the program, named after it
// (build/corvantis.html beside build/corvantis), which the build writes.

// Its path; empty when the program's own path cannot be read.
std::string ManualPath();

// Opens the manual beside the program whose own path was read so (the
// running one's when not given) in the desktop's browser: nothing is
// printed, and the status is 0. Otherwise one line says why it was not
// opened:
//   no browser could be started: "No browser could be started. The manual
//     is at: PATH", and the status is still 0;
//   no readable manual at its path: "PATH : not found. " (a blank before
//     the line end), status 1;
//   the program's own path could not be read: "The manual could not be
//     found: it is looked for beside the program's own file, whose path
//     could not be read (WHY).", status 1.
int OpenManual();
int OpenManual(const platform::ExecutablePathRead& program);
