/*
 * Implements the help commands: help prints either the general help, made of the banner and each
 * listed command's block, or the framed block of one topic word; htmlhelp and pdfhelp open a
 * document named after the program file.
 */
#include "shell/help_command.hpp"

#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/child_process.hpp"
#include "platform/console_print.hpp"
#include "platform/program_path.hpp"
#include "shell/command_table.hpp"
#include "shell/console_colors.hpp"

namespace {

// The order in which the general help shows the command blocks.
const char* const kGeneralHelpOrder[] = {
    "mkbkt",    "rmbkt",    "getbktinfo", "ls",     "cd",     "getmeta", "setmeta", "getacl",
    "setacl",   "put",      "mkfol",      "lsupl",  "rmupl",  "copy",    "del",     "restore",
    "saveauth", "loadauth", "showauth",   "rmauth", "setopt", "showopt", "exec",    "c1"};

void PrintGreenWords(const char* label, const char* words) {
  std::cout << label << SetStreamColor(platform::kColorBrightGreen) << words
            << SetStreamColor(platform::kColorWhite) << "\n";
}

// Opens the help document that sits beside the program, with its own extension.
int OpenHelpDocument(const std::string& extension) {
  // The document path is the program's own path with the extension replaced; an empty program
  // path, an unreadable file or a failed desktop open each print that path with "not found" and
  // give failure.
  const std::string program = platform::ExecutablePath();
  const std::string document = platform::ReplaceExtension(program, extension);
  if (program.empty() || access(document.c_str(), R_OK) != 0 ||
      !platform::OpenWithDesktop(document)) {
    platform::ConsolePrintf("%S : not found. \n", document.c_str());
    return kStatusFailure;
  }
  return kStatusSuccess;
}

}  // namespace

void PrintHelpSeparator() {
  std::cout << std::string(78, '-') << "\n";
}

void PrintGeneralHelp() {
  PrintBanner();
  // Order-list words absent from the help table are skipped together with their separator.
  for (const char* word : kGeneralHelpOrder) {
    const auto found = HelpTable().find(word);
    if (found == HelpTable().end()) continue;
    PrintHelpSeparator();
    found->second();
  }
  PrintHelpSeparator();
  PrintGreenWords(":: Check for Corvantis updates: ", "checkupdates");
  PrintGreenWords(":: Other commands: ",
                  "md5, mime, OnErrorSkip, ResetErrorStatus, ShowErrorStatus");
  PrintGreenWords("::                 ", "pwd, pause");
  std::cout << ":: See details in the help file, type pdfhelp or htmlhelp.\n";
  PrintHelpSeparator();
}

int Command_help(CommandArgs args, AWS&, int*) {
  // Any token count other than two, the command word and one topic, falls back to the general help
  // and still succeeds.
  if (args.size() != 2) {
    PrintGeneralHelp();
    return kStatusSuccess;
  }
  // The topic is looked up as typed; an unknown topic prints a message and returns failure without
  // separators.
  const auto found = HelpTable().find(args[1]);
  if (found == HelpTable().end()) {
    std::cout << "Help for command '" << args[1] << "' not found.\n";
    return kStatusFailure;
  }
  PrintHelpSeparator();
  found->second();
  PrintHelpSeparator();
  return kStatusSuccess;
}

int Command_htmlhelp(CommandArgs, AWS&, int*) {
  return OpenHelpDocument("chm");
}
int Command_pdfhelp(CommandArgs, AWS&, int*) {
  return OpenHelpDocument("pdf");
}
