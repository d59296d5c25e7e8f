#pragma once
#include <string>

// The last n characters (bytes) of text, or the whole text when it is shorter.
std::string RightString(const std::string& text, std::size_t n);
