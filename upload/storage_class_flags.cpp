/*
 * Reads the storage-class flags from a command's arguments into the class and the flag that gave
 * it, each later flag in the fixed order overriding earlier ones.
 */
#include "upload/storage_class_flags.hpp"

#include <utility>

#include "shell/handler_toolkit.hpp"

void ReadStorageClassFlags(CommandArgs& args, std::string& storage_class, std::string& flag) {
  HasOption(args, "storageclass", &storage_class);
  if (!storage_class.empty()) flag = "-storageclass:" + storage_class;
  for (const auto& [name, named_class] :
       {std::pair{"rr", "REDUCED_REDUNDANCY"}, std::pair{"ia", "STANDARD_IA"}}) {
    if (!HasOption(args, name)) continue;
    storage_class = named_class;
    flag = std::string("-") + name;
  }
}
