#pragma once
#include <string>

// Wildcard patterns select objects and local files by name: '*' stands for
// any run of characters, '?' for one character other than '.'.

bool HasWildcards(const std::string& text);

// Whether text matches pattern; ASCII letters compare without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& text);
