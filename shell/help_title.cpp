/*
 * Prints a help heading as ":: ", the word in bright green and the description in white; a whole
 * block adds a "::" line and the usage lines, then flushes the stream.
 */
#include "shell/help_title.hpp"

#include <iostream>

#include "shell/console_colors.hpp"

void PrintHelpTitle(const char* word, const char* description) {
  std::cout << ":: " << SetStreamColor(platform::kColorBrightGreen) << word
            << SetStreamColor(platform::kColorWhite) << description << "\n";
}

void PrintCommandHelp(const std::string& word, const std::string& description,
                      std::initializer_list<const char*> usage_lines) {
  PrintHelpTitle(word.c_str(), description.c_str());
  std::cout << "::\n";
  for (const char* line : usage_lines) std::cout << line << "\n";
  std::cout.flush();
}
