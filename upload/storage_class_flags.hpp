#pragma once
#include <string>

#include "shell/shell_state.hpp"

// Reads the flags that name a storage class, as put and copy take them, in
// this order: -storageclass:CLASS, -rr (REDUCED_REDUNDANCY), -ia
// (STANDARD_IA). Each one found replaces the class the ones before it gave,
// whatever order they were typed in: -rr with -ia gives STANDARD_IA,
// -storageclass:GLACIER with -rr gives REDUCED_REDUNDANCY. flag is the one
// that gave the class, as typed ("-storageclass:GLACIER", "-rr", "-ia"),
// empty when none was given.
void ReadStorageClassFlags(CommandArgs& args, std::string& storage_class, std::string& flag);
