/*
 * Answers one key typed during the upload phase. Each answer prints from one snapshot of the
 * client's statistics and holds the console write lock, so its lines are not mixed with the jobs'
 * output. An empty list gets a one-line colored note instead; p walks the scheduler's slots, and o
 * flips the output mode.
 */
#include "upload/upload_key_commands.hpp"

#include "foundation/display_text.hpp"
#include "foundation/size_format.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "platform/tick_count.hpp"
#include "s3client/aws_client.hpp"
#include "upload/upload_reports.hpp"
#include "upload/upload_status.hpp"

namespace {

constexpr int kColorBrightBlue = 9;
constexpr int kColorYellow = 14;

void PrintDashes() {
  platform::ConsolePrintf("-----\n");
}

void PrintNote(int color, const char* text) {
  platform::SetConsoleColor(color);
  platform::ConsolePrintf("%s\n", text);
  platform::SetConsoleColor(platform::kColorWhite);
}

// Lists each busy slot's job with its size and, for an encrypted copy, the original's path and
// size; a size below zero is unknown and left out.
void PrintInProgress(const CSlotScheduler& scheduler) {
  PrintSeparatorLine();
  platform::SetConsoleColor(kColorYellow);
  platform::ConsolePrintf("In Progress:\n");
  for (size_t slot = 0; slot < scheduler.SlotCount(); ++slot) {
    const UPLOAD_THREAD_PARMS* job = scheduler.BusyJob(slot);
    if (job == nullptr) continue;
    platform::ConsolePrintf("%S", DisplayText(GetInProgressDescription(*job)).c_str());
    if (job->LocalSize >= 0) platform::ConsolePrintf(" (%s)", FormatSize(job->LocalSize).c_str());
    platform::ConsolePrintf("\n");
    if (!job->PlainPath.empty()) {
      platform::ConsolePrintf("[--> Original: %S]", DisplayText(job->PlainPath).c_str());
      if (job->PlainSize >= 0) {
        platform::ConsolePrintf(" (%s)", FormatSize(job->PlainSize).c_str());
      }
      platform::ConsolePrintf("\n");
    }
  }
  platform::SetConsoleColor(platform::kColorWhite);
}

void SwitchMinimalOutput(UploadPhaseContext& context) {
  // minimal is true when output was per file, i.e. when this key turns minimal output on.
  // Automatic status follows the same switch, so turning minimal output off turns automatic status
  // back on.
  const bool minimal = context.per_file_output;  // on when output is now per file
  context.per_file_output = !minimal;
  context.auto_status = !minimal;
  PrintSeparatorLine();
  platform::ConsolePrintf("Minimal output is %s\n", minimal ? "ON" : "OFF");
  PrintUploadKeyHelp();
}

}  // namespace

void AnswerUploadKey(int key, UploadPhaseContext& context, const CSlotScheduler& scheduler) {
  CWriteLockGuard console(context.console_lock);
  // One snapshot serves the whole answer.
  const AWS_StatisticsData s = context.client.GetStatistics();
  switch (key) {
    case 's':
      PrintUploadStatus(s, platform::GetTickCount32());
      // A status shown by hand restarts the timer of the automatic one.
      context.last_status_tick = platform::GetTickCount32();
      break;
    case 'e':
      PrintDashes();
      if (s.errors.empty()) {
        PrintNote(kColorYellow, "Currently no errors.");
      } else {
        PrintUploadErrors(s);
      }
      break;
    case 'w':
      PrintDashes();
      if (s.warnings.empty()) {
        PrintNote(kColorYellow, "Currently no warnings.");
      } else {
        PrintUploadWarnings(s);
      }
      break;
    case 'k':
      PrintDashes();
      if (s.skipped_names.empty()) {
        PrintNote(kColorYellow, "Currently no skipped files.");
      } else {
        PrintUploadSkipped(s);
      }
      break;
    case 'd':
      PrintDashes();
      if (s.duplicated_names.empty()) {
        PrintNote(kColorBrightBlue, "Currently no files were duplicated instead of uploaded.");
      } else {
        PrintUploadDuplicated(s);
      }
      break;
    case 'p':
      PrintInProgress(scheduler);
      break;
    case 'o':
      SwitchMinimalOutput(context);
      break;
    // Any other key, capitals included, shows the key line.
    default:
      PrintSeparatorLine();
      PrintUploadKeyHelp();
      break;
  }
}
