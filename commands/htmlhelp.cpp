/*
 * Handles htmlhelp. The command ignores its arguments and returns OpenManual's result as its
 * status.
 */
#include "commands/htmlhelp.hpp"

#include "commands/common/manual_page.hpp"
#include "shell/help_title.hpp"

void Help_htmlhelp() {
  PrintCommandHelp("htmlhelp", "  (open the manual in the browser)",
                   {"::            htmlhelp", "::",
                    "::    Opens the manual beside the program (corvantis.html) with xdg-open;",
                    "::    without a browser, prints where it is."});
}

int Command_htmlhelp(CommandArgs, AWS&, int*) {
  return OpenManual();
}
