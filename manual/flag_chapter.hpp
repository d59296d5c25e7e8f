#pragma once
#include <string>

// The manual's chapter of flags, made from the flag reference: how flags are
// written, then the program options, the flag of every command line, the
// filter flags and each command's flags, each with its values, what it does
// and an example, and last the commands that read no flags. Each flag is
// marked id="flag-SECTION-NAME" (its first name), so that a reader (and a
// test) can find it. The command table must be filled.
std::string FlagChapterHtml();
