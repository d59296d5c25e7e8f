#include "upload/storage_class_flags.hpp"

#include <utility>

#include "shell/handler_toolkit.hpp"

void ReadStorageClassFlags(CommandArgs& args, std::string& storage_class,
                           std::vector<std::string>& flags) {
  HasOption(args, "storageclass", &storage_class);
  if (!storage_class.empty()) flags.push_back("-storageclass:" + storage_class);
  for (const auto& [flag, named_class] :
       {std::pair{"rr", "REDUCED_REDUNDANCY"}, std::pair{"ia", "STANDARD_IA"}}) {
    if (!HasOption(args, flag)) continue;
    storage_class = named_class;
    flags.push_back(std::string("-") + flag);
  }
}
