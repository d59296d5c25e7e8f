#pragma once
#include <ctime>
#include <string>

inline constexpr int PSFC_OK = 0;
inline constexpr int PSFC_ERRORS = 1;
inline constexpr int PSFC_NOPARMS = 2;

// Replaces the text variables <*name*> in one token. Returns PSFC_OK when
// something was replaced, PSFC_ERRORS on an error (message in error_text),
// PSFC_NOPARMS when the text holds no complete variable. The time is the
// local time to use (nullptr: now).
int SolveTextVariables(const std::string& text, std::string* result, std::string* error_text,
                       const std::tm* local_time);
