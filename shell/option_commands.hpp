#pragma once
#include <cstdint>
#include <string>

#include "shell/shell_state.hpp"

int Command_setopt(CommandArgs args, AWS& aws, int* count);
int Command_showopt(CommandArgs args, AWS& aws, int* count);
void Help_setopt();
void Help_showopt();

// The option bits of the option flags present (with or without a value).
int32_t ParseOptionMask(CommandArgs tokens);

// True when the template holds "<password>", "<output>" and "<input>" (any
// case); otherwise the message names the last one missing.
bool CheckEncryptionParms(const std::string& parms, std::string& message);

// True when the text holds a character of code 128 or above.
bool ContainsNonASCII(const std::wstring& text);
