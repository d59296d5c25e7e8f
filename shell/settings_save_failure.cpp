/*
 * Prints the settings store's last recorded error to standard error. It includes the path and
 * reason when LastStoreError reports a failure, and gives a plain message otherwise. It reads
 * whatever failure was recorded last at the moment it is called.
 */
#include "shell/settings_save_failure.hpp"

#include "platform/console_print.hpp"
#include "platform/store_error.hpp"

void PrintSettingsSaveWarning(const std::string& what) {
  const platform::StoreError& error = platform::LastStoreError();
  if (!error.Failed()) {
    platform::ConsoleErrPrintf("WARNING: %S could not be saved.\n", what.c_str());
    return;
  }
  platform::ConsoleErrPrintf("WARNING: %S could not be saved (%S: %S).\n", what.c_str(),
                             error.path.c_str(), error.reason.c_str());
}

void PrintSettingsSaveFailure() {
  const platform::StoreError& error = platform::LastStoreError();
  if (!error.Failed()) {
    platform::ConsoleErrPrintf("ERROR: The settings could not be saved.\n");
    return;
  }
  platform::ConsoleErrPrintf("ERROR: The settings could not be saved (%S: %S).\n",
                             error.path.c_str(), error.reason.c_str());
}
