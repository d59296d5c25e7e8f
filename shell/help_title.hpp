#pragma once
#include <initializer_list>
#include <string>

// The first line of a command's help block: ":: ", the command word in bright
// green, then the description in the normal colour.
void PrintHelpTitle(const char* word, const char* description);

// A whole help block of that shape: the title, a line "::", then the usage lines.
void PrintCommandHelp(const std::string& word, const std::string& description,
                      std::initializer_list<const char*> usage_lines);
