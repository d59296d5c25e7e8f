#pragma once
#include <initializer_list>
#include <string>

// The help shape of the object and bucket commands: ":: ", the command word
// in bright green, the description in white, a line "::", then the usage
// lines.
void PrintCommandHelp(const std::string& word, const std::string& description,
                      std::initializer_list<const char*> usage_lines);
