#pragma once
#include <string>
#include <vector>

#include "platform/store_value.hpp"

// The text form of one store file: a comment line, then one value per line,
// "type<TAB>name<TAB>value" with backslash escapes, in enumeration order.
// Human-readable and editable, and exact for every byte of every value.
namespace platform {

std::string FormatStoreFile(const std::vector<StoreValue>& values);

// Parses a store file. On failure returns false and describes the first fault
// (with its line number) in error; values is then left empty.
bool ParseStoreFile(const std::string& content, std::vector<StoreValue>& values,
                    std::string& error);

}  // namespace platform
