#pragma once
#include <string>

#include "s3client/result_data.hpp"
#include "shell/shell_state.hpp"

// The flag syntax of the whole program: "-name" or "/name", with a value
// after a colon ("-name:value"), names matched without regard to case. The
// first matching token is removed. With a value pointer the value form is
// looked for first, anywhere in the line.
bool HasOption(CommandArgs& args, const std::string& name, std::string* value = nullptr);

// True when the token at index is exactly "-" + name, case included: a flag
// that counts only in that one place and is left in the tokens.
bool IsExactFlagAt(const CommandArgs& args, size_t index, const std::string& name);

// Reports the tokens left at or after first_index in red as invalid options;
// true when any remain.
bool CheckInvalidOptions(const CommandArgs& args, size_t first_index);

// Prints a UTF-8 text on standard output without a line end.
void PrintText(const std::string& text);

// Prints "label: " and the request's error text in bright red.
void PrintS3Error(const AWS_RESULT_DATA& result, const std::string& label, bool line_end);
