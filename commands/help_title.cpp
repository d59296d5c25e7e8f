/*
 * Prints the shared help header with the word in colour, then each usage line as given. It flushes
 * so the block appears before any later output.
 */
#include "commands/help_title.hpp"

#include <iostream>

#include "platform/console_color.hpp"
#include "shell/console_colors.hpp"

void PrintCommandHelp(const std::string& word, const std::string& description,
                      std::initializer_list<const char*> usage_lines) {
  std::cout << ":: " << SetStreamColor(platform::kColorBrightGreen) << word
            << SetStreamColor(platform::kColorWhite) << description << "\n::\n";
  for (const char* line : usage_lines) std::cout << line << "\n";
  std::cout.flush();
}
