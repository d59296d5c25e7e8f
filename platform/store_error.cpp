/*
 * Keeps the last store failure in a thread_local value, so one thread's failure never overwrites
 * another's; an empty reason means no failure.
 */
#include "platform/store_error.hpp"

#include <cstring>

namespace platform {
namespace {

thread_local StoreError t_last_error;

}  // namespace

const StoreError& LastStoreError() {
  return t_last_error;
}

void ClearStoreError() {
  t_last_error = StoreError{};
}

void SetStoreError(const std::string& path, const std::string& reason) {
  t_last_error = StoreError{path, reason};
}

void SetStoreErrno(const std::string& path, int error_number) {
  SetStoreError(path, std::strerror(error_number));
}

}  // namespace platform
