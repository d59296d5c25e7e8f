/*
 * Handles h and help. With exactly one word after the command it prints that command's framed help
 * block; otherwise it prints the general help.
 */
#include "commands/help.hpp"

#include <iostream>

#include "shell/general_help.hpp"
#include "shell/help_title.hpp"

void Help_help() {
  PrintCommandHelp("h", "  (help on the commands)",
                   {"::     h [COMMAND]", "::     help [COMMAND]",
                    "::", "::    Without a command: the usage of every command. htmlhelp opens the",
                    "::    manual, with every command and the condition language."});
}

int Command_help(CommandArgs args, AWS&, int*) {
  // No word, or more than one, falls back to the general help and still counts as success.
  if (args.size() != 2) {
    PrintGeneralHelp();
    return kStatusSuccess;
  }
  // The word is looked up as typed.
  if (!PrintFramedHelp(args[1])) {
    // A word with no help block prints a message and fails.
    std::cout << "Help for command '" << args[1] << "' not found.\n";
    return kStatusFailure;
  }
  return kStatusSuccess;
}
