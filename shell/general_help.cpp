/*
 * Prints the general help: the banner, then each listed command's block from the help table framed
 * by separator lines, then fixed closing lines naming further commands. One word's block can also
 * be printed on its own, framed.
 */
#include "shell/general_help.hpp"

#include <iostream>
#include <string>

#include "shell/command_table.hpp"
#include "shell/console_colors.hpp"

namespace {

// The order in which the general help shows the command blocks.
const char* const kGeneralHelpOrder[] = {
    "mkbkt",    "rmbkt",    "getbktinfo", "ls",     "cd",     "getmeta", "setmeta", "getacl",
    "setacl",   "put",      "mkfol",      "lsupl",  "rmupl",  "copy",    "del",     "restore",
    "saveauth", "loadauth", "showauth",   "rmauth", "setopt", "showopt", "exec",    "c1"};

// Switches the stream to bright green for the words and back to white after them, so the next
// output starts in white.
void PrintGreenWords(const char* label, const char* words) {
  std::cout << label << SetStreamColor(platform::kColorBrightGreen) << words
            << SetStreamColor(platform::kColorWhite) << "\n";
}

}  // namespace

void PrintHelpSeparator() {
  std::cout << std::string(78, '-') << "\n";
}

void PrintGeneralHelp() {
  PrintBanner();
  for (const char* word : kGeneralHelpOrder) {
    const auto found = HelpTable().find(word);
    // Words of the order list with no entry in the help table are skipped, their separator
    // included.
    if (found == HelpTable().end()) continue;
    PrintHelpSeparator();
    found->second();
  }
  PrintHelpSeparator();
  PrintGreenWords(":: Check for Corvantis updates: ", "checkupdates");
  PrintGreenWords(":: Other commands: ",
                  "md5, mimetype, OnErrorSkip, ResetErrorStatus, ShowErrorStatus");
  PrintGreenWords("::                 ", "pwd, pause, timestamp, libversions, showwinproxy, test");
  std::cout << ":: See details in the help file, type pdfhelp or htmlhelp.\n";
  PrintHelpSeparator();
}

bool PrintFramedHelp(const std::string& word) {
  const HelpPrinter printer = FindHelpPrinter(word);
  // A null printer means the word has no block; nothing, not even a separator, is printed then.
  if (printer == nullptr) return false;
  PrintHelpSeparator();
  printer();
  PrintHelpSeparator();
  return true;
}
