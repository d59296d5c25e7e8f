#pragma once
#include <string>

// A command line as it may be written where others can read it (the header
// line of a redirection file): the secret access key of saveauth shows its
// first 10 characters and "...", a client-encryption password eight
// asterisks. Everything else is kept byte for byte.
std::string MaskSecretsInCommandLine(const std::string& line);
