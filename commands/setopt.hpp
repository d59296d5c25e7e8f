#pragma once
#include <string>

#include "shell/shell_state.hpp"

// setopt: checks every option flag given, then stores and applies them.
int Command_setopt(CommandArgs args, AWS& aws, int* count);
void Help_setopt();

// True when the template holds "<password>", "<output>" and "<input>" (any
// case); otherwise the message names the last one missing.
bool CheckEncryptionParms(const std::string& parms, std::string& message);

// True when the text holds a character of code 128 or above.
bool ContainsNonASCII(const std::wstring& text);
