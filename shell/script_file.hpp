#pragma once
#include <string>
#include <vector>

// Script files of exec and the start script: UTF-8 text (ASCII is UTF-8), one
// command line per line; a byte-order mark at the start of a line is dropped,
// tabs become blanks, lines are trimmed, empty lines and lines starting with
// "#" are skipped.

// Whether the whole content is valid UTF-8.
bool IsValidScriptText(const std::string& content);

// The command lines of a script's content, in file order.
std::vector<std::string> ScriptLines(const std::string& content);

// Reads a script file into lines; prints the reason and returns false when
// it cannot be opened or is not valid text.
bool ReadCommandFile(const std::string& path, std::vector<std::string>& lines);
