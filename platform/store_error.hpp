#pragma once
#include <string>

// Why the last operation of the settings store failed in this thread, in the
// way the system's own last-error value works: the store's calls return
// bool, and a caller that reports a failure asks here for its reason.
namespace platform {

struct StoreError {
  std::string path;    // the file or folder concerned
  std::string reason;  // "Permission denied", "not a regular file", ...
  bool Failed() const { return !reason.empty(); }
};

// The failure of the last store operation; empty when it succeeded or only
// found nothing to do (a value to remove that was not there).
const StoreError& LastStoreError();

void ClearStoreError();
void SetStoreError(const std::string& path, const std::string& reason);
// The system's text for the error number.
void SetStoreErrno(const std::string& path, int error_number);

}  // namespace platform
