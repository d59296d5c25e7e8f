#pragma once
#include <string>

// The path relative to the base folder of a local selection: the path without
// the base when it starts with it (both lower-cased for the comparison), else
// the path unchanged. Only a leading base is removed.
std::string SubtractPath(const std::string& path, const std::string& base);
