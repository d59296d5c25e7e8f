#pragma once
#include <string>

// A text written as a C++ string literal, for the labels of the checks: in
// double quotes, with backslashes and quotes escaped and bytes outside
// printable ASCII as \xNN escapes ("a\b" gives "\"a\\\\b\"").
std::string SourceLiteral(const std::string& text);

// "true" or "false".
std::string SourceBool(bool value);
