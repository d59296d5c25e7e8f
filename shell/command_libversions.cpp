#include <iostream>

#include "foundation/executable_signature.hpp"
#include "platform/program_path.hpp"
#include "shell/console_colors.hpp"
#include "shell/library_versions.hpp"
#include "shell/program_version.hpp"
#include "shell/utility_commands.hpp"

namespace {

std::string ProgramFileName() {
  const std::string path = platform::ExecutablePath();
  const size_t slash = path.find_last_of('/');
  const std::string name = (slash == std::string::npos) ? path : path.substr(slash + 1);
  return name.empty() ? std::string("corvantis") : name;
}

}  // namespace

int Command_libversions(CommandArgs, AWS&, int*) {
  std::cout << SetStreamColor(platform::kColorBrightYellow) << "\n" << kProgramNameVersion << "\n";
  std::cout << SetStreamColor(platform::kColorWhite);
  for (const auto& [label, version] : LibraryVersions()) std::cout << label << version << "\n";
  std::cout << SetStreamColor(platform::kColorBrightGreen) << ProgramFileName()
            << " Digital Signature:\n";
  std::cout << SetStreamColor(platform::kColorWhite) << ExecutableSignatureText() << "\n";
  return kStatusSuccess;
}
