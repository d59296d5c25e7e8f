/*
 * Pseudo upload ids join a process-wide sequence number, a kind marker and the tick count, so no
 * two match.
 */
#include "upload/pseudo_upload_id.hpp"

#include <atomic>
#include <cstdint>

#include "platform/tick_count.hpp"

namespace {

std::atomic<uint32_t> pseudo_id_counter{0};

std::string PseudoID(const char* kind) {
  // fetch_add gives each concurrent caller its own number.
  const uint32_t n = pseudo_id_counter.fetch_add(1) + 1;
  return std::to_string(n) + kind + std::to_string(platform::GetTickCount32());
}

}  // namespace

std::string SkippedUploadID() {
  return PseudoID("_SkippedBecauseOfCondition:");
}

std::string CopiedUploadID() {
  return PseudoID("_CopiedInsteadOfUploadID:");
}
