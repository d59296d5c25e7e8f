#pragma once
#include "shell/shell_state.hpp"

int Command_help(CommandArgs args, AWS& aws, int* count);
int Command_htmlhelp(CommandArgs args, AWS& aws, int* count);
int Command_pdfhelp(CommandArgs args, AWS& aws, int* count);

void PrintGeneralHelp();
void PrintBanner();

// The line of 78 '-' characters that frames help blocks.
void PrintHelpSeparator();
