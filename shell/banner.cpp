#include <iostream>
#include <string>

#include "shell/console_colors.hpp"
#include "shell/general_help.hpp"

namespace {
const char* const kProductLine =
    "   Corvantis - command-line client for Amazon S3 and S3-compatible storage";
const char* const kHomePage = "https://corvantis.example.org";
}  // namespace

void PrintBanner() {
  const std::string rule(79, '-');
  std::cout << rule << "\n";
  std::cout << SetStreamColor(platform::kColorBrightYellow);
  std::cout << kProductLine << "\n";
  std::cout << "   Home Page: " << kHomePage << "\n";
  std::cout << SetStreamColor(platform::kColorWhite);
  std::cout << rule << "\n";
  std::cout << "              ::  Type 'h', 'help', 'htmlhelp' or 'pdfhelp' for help.\n";
  std::cout << "              ::  Type 'h <command>' for help on a specific command, e.g. h put\n";
  std::cout << "              ::  Type 'q', 'quit' or 'exit' to exit.\n";
  std::cout << "              ::  Type 'checkupdates' to check for program updates.\n";
  std::cout << rule << "\n";
}
