#pragma once
#include <string>

// The digital signature of the running program, as libversions shows it.
// Programs on Linux are ELF files, which carry no Authenticode signature, so
// the display is one line saying so.

// The line shown for the running program (without a line end).
std::string ExecutableSignatureText();

// Prints that line and a line end on standard output.
void PrintExecutableSignature();
