/*
 * Prints the program name and version in yellow, and each library label followed by its version in
 * white. It ends with a green heading and the executable's signature text. Arguments are ignored
 * and the status is always success.
 */
#include <iostream>

#include "commands/libversions.hpp"
#include "foundation/executable_signature.hpp"
#include "shell/console_colors.hpp"
#include "shell/library_versions.hpp"
#include "shell/program_version.hpp"

int Command_libversions(CommandArgs, AWS&, int*) {
  std::cout << SetStreamColor(platform::kColorBrightYellow) << "\n" << kProgramNameVersion << "\n";
  std::cout << SetStreamColor(platform::kColorWhite);
  for (const auto& [label, version] : LibraryVersions()) std::cout << label << version << "\n";
  std::cout << SetStreamColor(platform::kColorBrightGreen) << "Corvantis.exe Digital Signature:\n";
  std::cout << SetStreamColor(platform::kColorWhite) << ExecutableSignatureText() << "\n";
  return kStatusSuccess;
}
