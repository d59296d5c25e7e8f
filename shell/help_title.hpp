#pragma once

// The first line of a command's help block: ":: ", the command word in bright
// green, then the description in the normal colour.
void PrintHelpTitle(const char* word, const char* description);
