/*
 * Prints the progress of put's local walk through one ProgressPrintState kept across calls: a call
 * with zero files seen restarts its clock and prints the start line, and later calls print the
 * count, rounded down to hundreds, only when Due allows.
 */
#include "upload/local_files_progress.hpp"

#include "foundation/time_texts.hpp"
#include "platform/console_print.hpp"
#include "platform/tick_count.hpp"
#include "s3client/listing_progress.hpp"

namespace {

ProgressPrintState local_state;

}  // namespace

int ListLocalFilesProgressCallback(uint64_t seen, uint64_t /*not_selected*/) {
  const uint32_t now = platform::GetTickCount32();
  if (seen == 0) {
    local_state.Start(now);
    platform::ConsolePrintf("Listing local files...\n");
    return 0;
  }
  const auto count = static_cast<uint32_t>(seen);
  if (!local_state.Due(count, 1000, now)) return 0;
  platform::ConsolePrintf("Listing local files... found %u files so far in %s ...\n",
                          RoundDownToMultiple(count, 100),
                          FormatElapsedTime(now - local_state.start_tick).c_str());
  return 0;
}
