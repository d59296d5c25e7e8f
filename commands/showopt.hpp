#pragma once
#include <cstdint>

#include "shell/shell_state.hpp"

// showopt: shows every option, or those whose flags are given.
int Command_showopt(CommandArgs args, AWS& aws, int* count);
void Help_showopt();

// The option bits of the option flags present (with or without a value).
int32_t ParseOptionMask(CommandArgs tokens);
