#pragma once
#include <string>
#include <vector>

// The "|"-separated lists that -showmeta, -showacl and -meta take: pieces
// trimmed, empty ones dropped.
std::vector<std::string> SplitFlagList(const std::string& value);
