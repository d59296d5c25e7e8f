/*
 * Prints a running put's status block from one statistics snapshot. The block is a separator line,
 * then the transfer line with elapsed and remaining time, then the bandwidth line. A parts line
 * follows only when there are parts to do, and the files line ends the block. The remaining bytes
 * are taken the same way on the transfer and bandwidth lines. Ticks are treated as milliseconds:
 * the elapsed tick span and seconds times 1000 both go to FormatElapsedTime.
 */
#include "upload/upload_status.hpp"

#include <string>

#include "foundation/size_format.hpp"
#include "foundation/time_texts.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"

namespace {

constexpr int kColorYellow = 14;

std::string Size(uint64_t bytes) {
  return FormatSize(static_cast<int64_t>(bytes));
}

// Skipped and failed bytes count as done. For example, 100 MB to do with 60 transferred, 10
// skipped and 5 failed leaves 25. Totals that overrun give 0 instead of wrapping.
uint64_t RemainingBytes(const AWS_StatisticsData& s) {
  const uint64_t done = s.transferred_bytes + s.skipped_bytes + s.failed_bytes;
  return s.bytes_to_do > done ? s.bytes_to_do - done : 0;
}

void PrintTransferLine(const AWS_StatisticsData& s, uint32_t now) {
  // A start tick of 0 means no start has been recorded, so the elapsed time shows as 0.
  const uint32_t elapsed = s.start_tick == 0 ? 0 : now - s.start_tick;
  // bytes_sent is signed and is clamped to 0 before it is formatted.
  std::string line = "Threads: " + std::to_string(s.running_threads) + " - Transf.: " +
                     Size(static_cast<uint64_t>(std::max<int64_t>(0, s.bytes_sent))) + " (" +
                     Size(s.average_rate) + "/sec) ET: " + FormatElapsedTime(elapsed);
  // With no rate, no time left is shown. For example, 25 MB left at 5 MB/sec gives 5 seconds,
  // passed as 5000.
  if (s.average_rate > 0) {
    const uint64_t seconds = RemainingBytes(s) / s.average_rate;
    line += " (" + FormatElapsedTime(static_cast<uint32_t>(seconds * 1000)) + " left)";
  }
  platform::ConsolePrintf("%s\n", line.c_str());
}

void PrintBandwidthLine(const AWS_StatisticsData& s) {
  platform::ConsolePrintf("Current Bandwidth: %s/sec (%s left)",
                          Size(AverageBandwidth(s.rate_window)).c_str(),
                          Size(RemainingBytes(s)).c_str());
  if (s.network_retries != 0) {
    platform::ConsolePrintf(" - ");
    platform::SetConsoleColor(platform::kColorBrightRed);
    platform::ConsolePrintf("Temporary Network Errors: %u", s.network_retries);
    platform::SetConsoleColor(platform::kColorWhite);
  }
  platform::ConsolePrintf("\n");
}

void PrintFilesLine(const AWS_StatisticsData& s) {
  platform::ConsolePrintf("Compl. Files: ");
  platform::SetConsoleColor(platform::kColorBrightGreen);
  platform::ConsolePrintf("%u of %u", s.completed_files, s.files_to_do);
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf(" (%s of %s)", Size(s.transferred_bytes).c_str(),
                          Size(s.bytes_to_do).c_str());
  // With nothing to do, no percentage is printed. The division is integral, so 99.9% shows as 99.
  if (s.bytes_to_do > 0) {
    platform::ConsolePrintf(
        " (%llu%%)", static_cast<unsigned long long>(s.transferred_bytes * 100 / s.bytes_to_do));
  }
  platform::ConsolePrintf(" - Skip: %u", s.skipped_files);
  if (s.skipped_bytes > 0) platform::ConsolePrintf(" (%s)", Size(s.skipped_bytes).c_str());
  platform::ConsolePrintf(" - Err: ");
  if (s.failed_files != 0) platform::SetConsoleColor(platform::kColorBrightRed);
  platform::ConsolePrintf("%u", s.failed_files);
  if (s.failed_files != 0) platform::SetConsoleColor(platform::kColorWhite);
  if (s.failed_bytes > 0) platform::ConsolePrintf(" (%s)", Size(s.failed_bytes).c_str());
  if (!s.warnings.empty()) {
    platform::ConsolePrintf(" - Warn: ");
    platform::SetConsoleColor(kColorYellow);
    platform::ConsolePrintf("%zu", s.warnings.size());
    platform::SetConsoleColor(platform::kColorWhite);
  }
  // Duplicates go on a line of their own, and the final newline ends it.
  if (s.duplicated_files != 0) {
    platform::ConsolePrintf("\nFiles that were duplicated instead of uploaded: ");
    platform::SetConsoleColor(kColorYellow);
    platform::ConsolePrintf("%u", s.duplicated_files);
    platform::SetConsoleColor(platform::kColorWhite);
  }
  platform::ConsolePrintf("\n");
}

}  // namespace

void PrintSeparatorLine() {
  platform::ConsolePrintf("%s\n", std::string(78, '-').c_str());
}

// For example, samples summing to 50 MB in a window of length 10 give 5 MB per second.
uint64_t AverageBandwidth(const CByteRateWindow& window) {
  return window.SampleSum() / window.Length();
}

void PrintUploadKeyHelp() {
  platform::ConsolePrintf(
      "[s=Status] [p=in Progress] [e=Errors] [w=Warnings] [k=sKipped] [d=Dupl] [o=Out]\n");
}

void PrintUploadStatus(const AWS_StatisticsData& s, uint32_t now) {
  PrintSeparatorLine();
  PrintTransferLine(s, now);
  PrintBandwidthLine(s);
  // Only multipart work sets parts to do. The "In Progress" figure reuses the running thread
  // count.
  if (s.parts_to_do != 0) {
    platform::ConsolePrintf("Compl. Parts: %u of %u - In Progress: %u - Err: %u\n",
                            s.completed_parts, s.parts_to_do, s.running_threads, s.failed_parts);
  }
  PrintFilesLine(s);
}
