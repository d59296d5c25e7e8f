#pragma once
#include <string>
#include <vector>

namespace platform {

// Appends the IPv4 addresses that the host name resolves to, as dotted-decimal
// texts in the resolver's order; false (list unchanged) when the name does
// not resolve to any.
bool ResolveHostIPv4(const std::string& host_name, std::vector<std::string>& addresses);

// Appends the IPv4 addresses of the machine's network interfaces that are up
// and not yet in the list; false when none was appended.
bool InterfaceIPv4Addresses(std::vector<std::string>& addresses);

}  // namespace platform
