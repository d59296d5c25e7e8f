/*
 * Gives the fixed line shown for the program's signature and prints it with a line end.
 */
#include "foundation/executable_signature.hpp"

#include "platform/console_print.hpp"

std::string ExecutableSignatureText() {
  return "\tNot signed: Linux (ELF) programs carry no Windows digital signature.";
}

void PrintExecutableSignature() {
  platform::ConsolePrintf("%S\n", ExecutableSignatureText().c_str());
}
