#pragma once
#include <string>
#include <vector>

#include "shell/shell_state.hpp"

// Reads the flags that name a storage class, as put and copy take them, in
// this order: -storageclass:CLASS, -rr (REDUCED_REDUNDANCY), -ia
// (STANDARD_IA). Sets storage_class to the last one read and notes each one
// given in flags, as typed ("-storageclass:GLACIER", "-rr", "-ia"), so that
// a second one can be refused rather than replace the first.
void ReadStorageClassFlags(CommandArgs& args, std::string& storage_class,
                           std::vector<std::string>& flags);
