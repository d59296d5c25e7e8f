#pragma once
#include <string>

// The help that "h" prints: the banner, every command's block, and the
// general help made of them. The help commands themselves (h, help,
// htmlhelp, pdfhelp) live with the other commands.

void PrintGeneralHelp();
void PrintBanner();

// The line of 78 '-' characters that frames help blocks.
void PrintHelpSeparator();

// The help block of the word (looked up as typed; a command word without a
// block of its own shows its handler's) between two separator lines; false,
// printing nothing, when the word has none.
bool PrintFramedHelp(const std::string& word);
