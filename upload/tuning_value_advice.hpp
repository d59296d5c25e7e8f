#pragma once
#include <string>

// Where a tuning value that no setopt flag sets is changed, for the notes
// that name it: "You can set this value as the dword NAME in the settings
// file PATH." PATH is the options file (setopt) in the config folder; the
// README's "Where settings live" tells its form.
std::string TuningValueAdvice(const char* name);
