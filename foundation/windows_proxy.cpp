/*
 * Builds the proxy record from environment variables, with lower-case names taking precedence over
 * upper-case, and masks credentials for printing. The server list records each of the three kinds
 * that is set, in the order https, all, http. The HTTPS proxy is the first of them that is set.
 */
#include "foundation/windows_proxy.hpp"

#include <cstdlib>

#include "foundation/unicode.hpp"

namespace {

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr) ? std::string(value) : std::string();
}

std::string FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const std::string value = EnvValue(name);
    if (!value.empty()) return value;
  }
  return {};
}

// A ';' is added only between two present entries, so unset kinds leave no empty slots.
void AddEntry(std::string& server, const char* scheme, const std::string& address) {
  if (address.empty()) return;
  if (!server.empty()) server += ";";
  server += std::string(scheme) + "=" + address;
}

}  // namespace

void GetWindowsProxyInfo(WIN_PROXY_INFO& info) {
  info.Clear();
  const std::string https = FirstSet({"https_proxy", "HTTPS_PROXY"});
  const std::string all = FirstSet({"all_proxy", "ALL_PROXY"});
  const std::string http = FirstSet({"http_proxy", "HTTP_PROXY"});
  std::string server;
  AddEntry(server, "https", https);
  AddEntry(server, "all", all);
  AddEntry(server, "http", http);
  std::string chosen = https;
  if (chosen.empty()) chosen = all;
  if (chosen.empty()) chosen = http;
  info.enabled = !chosen.empty();
  info.server = UTF8ToWide(server);
  info.https_proxy = UTF8ToWide(chosen);
  info.bypass = UTF8ToWide(FirstSet({"no_proxy", "NO_PROXY"}));
}

std::string ProxyForDisplay(const std::string& address) {
  const size_t scheme = address.find("://");
  const size_t start = (scheme == std::string::npos) ? 0 : scheme + 3;
  // The last '@': a password typed without percent-encoding may hold one.
  const size_t at = address.rfind('@');
  if (at == std::string::npos || at < start) return address;
  const size_t colon = address.find(':', start);
  if (colon == std::string::npos || colon > at) return address;
  return address.substr(0, colon + 1) + "***" + address.substr(at);
}
