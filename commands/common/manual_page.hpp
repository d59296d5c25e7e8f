#pragma once
#include <string>

// The manual: one HTML page beside the program, named after it
// (build/corvantis.html beside build/corvantis), which the build writes.

// Its path; empty when the program's own path cannot be read.
std::string ManualPath();

// Opens the manual in the desktop's browser. Without a browser its path is
// printed and the status is still 0; a missing manual prints its path and
// " : not found. " and gives 1.
int OpenManual();
