#include "upload/tuning_value_advice.hpp"

#include "platform/user_folders.hpp"

std::string TuningValueAdvice(const char* name) {
  // The options are the store's "setopt" key, which is the file of that name.
  const std::string folder = platform::ConfigFolderPath();
  const std::string file = folder.empty() ? std::string("setopt") : folder + "/setopt";
  return std::string("You can set this value as the dword ") + name + " in the settings file " +
         file + ".";
}
