#pragma once
#include <string>

// The whole manual as one HTML page: the README's chapters for users, every
// command's help as "h" prints it, every flag in words, and the chapter on
// conditions. The command table must be filled.
std::string ManualHtml(const std::string& readme_markdown);
