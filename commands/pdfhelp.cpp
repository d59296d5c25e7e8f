/*
 * Prints the pdfhelp help block and, when run, opens the HTML manual in place of a PDF one,
 * returning the status that OpenManual gives.
 */
#include "commands/pdfhelp.hpp"

#include "commands/common/manual_page.hpp"
#include "platform/console_print.hpp"
#include "shell/help_title.hpp"

void Help_pdfhelp() {
  PrintCommandHelp(
      "pdfhelp", "  (open the manual; no PDF is made on Linux)",
      {"::           pdfhelp", "::", "::    Opens the HTML manual, as htmlhelp does."});
}

int Command_pdfhelp(CommandArgs, AWS&, int*) {
  platform::ConsolePrintf("No PDF manual is made on Linux: opening the HTML manual.\n");
  return OpenManual();
}
