#pragma once
#include <string>
#include <vector>

// The machine facts that conditions test against wildcard patterns.

// Appends the executable file names of the running processes; true when the
// process table could be read.
bool GetRunningProcessNames(std::vector<std::string>& names);

// Appends the machine's IPv4 addresses as dotted-decimal texts: those the host
// name resolves to, then those of its network interfaces; true when at least
// one was appended.
bool GetHostIPAddresses(std::vector<std::string>& addresses, const std::string& host_name);

// Whether any piece of the pattern (cut at commas and blanks) matches any
// element, by wildcard either way, without regard to case. An empty pattern
// or list gives false.
bool ListMatchesPattern(const std::string& pattern, const std::vector<std::string>& list);
