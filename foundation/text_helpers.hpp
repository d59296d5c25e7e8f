#pragma once
#include <string>

// The last n characters (bytes) of text, or the whole text when it is shorter.
std::string RightString(const std::string& text, std::size_t n);

// The text with the letters A-Z turned into a-z; every other byte (UTF-8
// sequences included) unchanged.
std::string LowerAscii(std::string text);

// The text with every zero byte written as the two characters "\0", so that
// printing it as a C string shows all of it (a script line may hold one).
std::string ShowZeroBytes(const std::string& text);
