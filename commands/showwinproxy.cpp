/*
 * Prints whether the system proxy is enabled and what its addresses are, with passwords hidden by
 * ProxyForDisplay. The main address may be a ";"-separated list, which ListForDisplay handles one
 * entry at a time.
 */
#include <string>

#include "commands/showwinproxy.hpp"
#include "foundation/unicode.hpp"
#include "foundation/windows_proxy.hpp"
#include "platform/console_print.hpp"

namespace {

// Each "scheme=address" entry with any password in its address hidden.
std::string ListForDisplay(const std::string& list) {
  std::string shown;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    const size_t equals = entry.find('=');
    const bool keyed = equals != std::string::npos && entry.find("://") > equals;
    shown += keyed ? entry.substr(0, equals + 1) + ProxyForDisplay(entry.substr(equals + 1))
                   : ProxyForDisplay(entry);
    // Breaking at the last entry keeps a ";" from trailing the result.
    if (end == list.size()) break;
    shown += ";";
    start = end + 1;
  }
  return shown;
}

}  // namespace

int Command_showwinproxy(CommandArgs, AWS&, int*) {
  WIN_PROXY_INFO info;
  GetWindowsProxyInfo(info);
  platform::ConsolePrintf("\n");
  platform::ConsolePrintf("Windows Proxy Enabled: %S\n", info.enabled ? "YES" : "NO");
  platform::ConsolePrintf("Windows Proxy Address: %S\n",
                          ListForDisplay(WideToUTF8(info.server)).c_str());
  platform::ConsolePrintf("Windows Proxy Address (HTTPS): %S\n",
                          ProxyForDisplay(WideToUTF8(info.https_proxy)).c_str());
  return kStatusSuccess;
}
