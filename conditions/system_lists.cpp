/*
 * Gathers process names and host addresses from the platform layer and tests a comma- or
 * blank-separated list of patterns against them.
 */
#include "conditions/system_lists.hpp"

#include "conditions/pattern_matching.hpp"
#include "foundation/text_lists.hpp"
#include "platform/host_addresses.hpp"
#include "platform/process_names.hpp"

bool GetRunningProcessNames(std::vector<std::string>& names) {
  return platform::RunningProcessNames(names);
}

bool GetHostIPAddresses(std::vector<std::string>& addresses, const std::string& host_name) {
  const bool resolved = platform::ResolveHostIPv4(host_name, addresses);
  // Both queries run even when resolution succeeds and append to the same vector, so an address
  // may appear twice.
  const bool interfaces = platform::InterfaceIPv4Addresses(addresses);
  return resolved || interfaces;
}

bool ListMatchesPattern(const std::string& pattern, const std::vector<std::string>& list) {
  std::vector<std::string> pieces;
  SplitString(pattern, pieces, ", ", false);
  for (const std::string& piece : pieces) {
    for (const std::string& element : list) {
      if (WildcardMatchEither(element, piece)) return true;
    }
  }
  return false;
}
