/*
 * Prints throttled console progress for listing and for checking S3 objects, and each phase keeps
 * its own ProgressPrintState in a file-level variable. A call that starts a phase (starting true,
 * or checked zero) resets that state to the current tick. Later calls print only when the count
 * has grown by more than a step and the current interval has passed.
 */
#include "s3client/listing_progress.hpp"

#include <algorithm>
#include <string>

#include "foundation/time_texts.hpp"
#include "platform/console_print.hpp"
#include "platform/tick_count.hpp"
#include "s3client/s3_bucket.hpp"

namespace {

constexpr uint32_t kFirstInterval = 30000;
constexpr uint32_t kLongestInterval = 120000;

ProgressPrintState listing_state;
ProgressPrintState checking_state;

}  // namespace

void ProgressPrintState::Start(uint32_t now) {
  *this = ProgressPrintState();
  start_tick = now;
  last_tick = now;
}

bool ProgressPrintState::Due(uint32_t count, uint32_t step, uint32_t now) {
  // The count must pass the last one seen by more than step: with step 1000 and a last count of
  // 2000, it needs 3001.
  if (count <= last_count + step) return false;
  // This is updated even when the time check below then declines to print.
  last_count = count;
  // 30 s until the first line, then 30, 60, 90 and at most 120 s.
  const uint32_t interval =
      prints == 0 ? kFirstInterval : std::min(kFirstInterval * prints, kLongestInterval);
  // Unsigned subtraction keeps the gap correct across a tick wraparound.
  if (now - last_tick <= interval) return false;
  last_tick = now;
  ++prints;
  return true;
}

int64_t ListS3ObjectsProgressCallback(const AWS_S3_Bucket& bucket, int32_t, bool starting) {
  const uint32_t now = platform::GetTickCount32();
  if (starting) {
    listing_state.Start(now);
    platform::ConsolePrintf("Listing S3 objects...\n");
    return 0;
  }
  const auto count = static_cast<uint32_t>(bucket.foundCount);
  if (!listing_state.Due(count, 1000, now)) return 0;
  // The count is printed rounded down to a multiple of 100.
  platform::ConsolePrintf("Listing S3 objects... found %u objects so far in %s...\n",
                          RoundDownToMultiple(count, 100),
                          FormatElapsedTime(now - listing_state.start_tick).c_str());
  return 0;
}

int64_t CheckS3ObjectsProgressCallback(uint32_t checked, uint32_t total) {
  const uint32_t now = platform::GetTickCount32();
  if (checked == 0) {
    checking_state.Start(now);
    return 0;
  }
  if (!checking_state.Due(checked, 100, now)) return 0;
  platform::ConsolePrintf("Checking S3 objects... checked %u of %u objects in %s ...\n",
                          RoundDownToMultiple(checked, 100), total,
                          FormatElapsedTime(now - checking_state.start_tick).c_str());
  return 0;
}
