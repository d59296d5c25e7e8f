/*
 * Collects IPv4 addresses as dotted-decimal text, either from resolving a host name or from the
 * machine's interfaces that are up. Both public functions send every candidate through
 * DottedDecimal and then AppendNew, so an address already in the list is skipped, even one the
 * other function added earlier. Each returns true only when it appended at least one new entry.
 */
#include "platform/host_addresses.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace platform {

namespace {

// Callers pass only AF_INET addresses, so the cast to sockaddr_in holds; a failed conversion gives
// an empty string, which AppendNew rejects.
std::string DottedDecimal(const sockaddr* address) {
  char text[INET_ADDRSTRLEN] = {};
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
  if (::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof(text)) == nullptr) return {};
  return text;
}

bool AppendNew(const std::string& address, std::vector<std::string>& addresses) {
  if (address.empty()) return false;
  if (std::find(addresses.begin(), addresses.end(), address) != addresses.end()) return false;
  addresses.push_back(address);
  return true;
}

}  // namespace

bool ResolveHostIPv4(const std::string& host_name, std::vector<std::string>& addresses) {
  if (host_name.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // On failure getaddrinfo hands back no list, so freeaddrinfo runs only after success.
  if (::getaddrinfo(host_name.c_str(), nullptr, &hints, &found) != 0) return false;
  bool any = false;
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
      // AppendNew sits before || so it runs for every entry; with any first, short-circuiting
      // would skip every address after the first new one.
      any = AppendNew(DottedDecimal(entry->ai_addr), addresses) || any;
    }
  }
  ::freeaddrinfo(found);
  return any;
}

bool InterfaceIPv4Addresses(std::vector<std::string>& addresses) {
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return false;
  bool any = false;
  for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_UP) == 0) continue;
    any = AppendNew(DottedDecimal(entry->ifa_addr), addresses) || any;
  }
  ::freeifaddrs(interfaces);
  return any;
}

}  // namespace platform
