/*
 * Prints the help block of q, quit and exit, which the command loop handles itself rather than
 * through a handler.
 */
#include "commands/quit.hpp"

#include "shell/help_title.hpp"

void Help_quit() {
  PrintCommandHelp("q, quit, exit", "  (leave Corvantis)",
                   {"::         q | quit | exit", "::",
                    "::    Ends the program as Ctrl-D at the prompt does: the lines still queued",
                    "::    (program arguments, a script) are not run, \"Ended\" is printed and the",
                    "::    region in use is kept for the next start. The exit status is the one",
                    "::    the commands before left (0 or 1)."});
}
