#pragma once
#include "shell/shell_state.hpp"

// pdfhelp: no PDF manual is made on Linux; opens the HTML manual instead.
int Command_pdfhelp(CommandArgs args, AWS& aws, int* count);
void Help_pdfhelp();
