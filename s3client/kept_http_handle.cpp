/*
 * Gives the owner thread its kept slot, emptying it when the settings generation changes.
 */
#include "s3client/kept_http_handle.hpp"

HttpHandle* KeptHttpHandle::SlotFor(std::uint64_t settings_generation) {
  if (std::this_thread::get_id() != owner_) return nullptr;
  if (generation_ != settings_generation) {
    handle_.reset();
    generation_ = settings_generation;
  }
  return &handle_;
}
