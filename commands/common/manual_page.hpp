#pragma once
#include <string>

#include "platform/program_path.hpp"

// The manual: one HTML page beside the program, named after it
// (build/corvantis.html beside build/corvantis), which the build writes.

// Its path; empty when the program's own path cannot be read.
std::string ManualPath();

// Opens the manual beside the program whose own path was read so (the
// running one's when not given) in the desktop's browser. Without a browser
// its path is printed and the status is still 0; a missing manual prints its
// path and " : not found. " and gives 1, and so does a path of the program
// that could not be read, with a line that says why.
int OpenManual();
int OpenManual(const platform::ExecutablePathRead& program);
