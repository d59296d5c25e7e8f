#include <cstdlib>
#include <string>

#include "commands/checkupdates.hpp"
#include "platform/child_process.hpp"
#include "shell/program_version.hpp"

namespace {

const char* const kDefaultUpdateHost = "corvantis.example.org";

// Only a host name (and a port) may come from the setting, so that it cannot
// change the path, the query or what the browser is asked to open.
bool IsPlainHost(const std::string& host) {
  if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
  for (const char c : host) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

std::string UpdatePageAddress() {
  const char* setting = std::getenv("CORVANTIS_UPDATE_HOST");
  const std::string host =
      (setting != nullptr && IsPlainHost(setting)) ? std::string(setting) : kDefaultUpdateHost;
  return "https://" + host + "/checkupdates.php?vern=" + std::to_string(kProgramVersionNumber) +
         "&vert=" + kProgramVersionText;
}

int Command_checkupdates(CommandArgs, AWS&, int*) {
  // Whether a browser could be started is not reported.
  (void)platform::OpenWithDesktop(UpdatePageAddress());
  return kStatusSuccess;
}
