#include "shell/help_title.hpp"

#include <iostream>

#include "shell/console_colors.hpp"

void PrintHelpTitle(const char* word, const char* description) {
  std::cout << ":: " << SetStreamColor(platform::kColorBrightGreen) << word
            << SetStreamColor(platform::kColorWhite) << description << "\n";
}
