/*
 * Runs what a put does after its uploads. It deletes the local files chosen for deletion, then
 * purges the S3 objects no local file matched. It then prints each report and folds every result
 * into the command's exit status. Both deletions check the client's abort flag first and keep
 * their own AWS_Statistics, which are read back with Snapshot for the reports. The abort flag is
 * cleared last, so a later command does not start aborted.
 */
#include "upload/end_of_upload.hpp"

#include <limits>

#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "platform/tick_count.hpp"
#include "s3client/aws_client.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/key_watcher.hpp"
#include "upload/delete_callback.hpp"
#include "upload/upload_reports.hpp"
#include "upload/upload_status.hpp"

namespace {

constexpr int kColorPhaseHeading = 96;

// Only the heading text is colored; the color is reset to white before the newline.
void PrintHeading(const char* text) {
  platform::SetConsoleColor(kColorPhaseHeading);
  platform::ConsolePrintf("%s", text);
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf("\n");
}

void DeleteLocalFiles(AWS& client, const std::vector<std::string>& files,
                      const std::vector<LocalFileStamp>& stamps, AWS_Statistics& statistics) {
  PrintHeading("Deleting local files (-localdelete)...");
  // The watcher lives for the whole loop, so Esc can set the client's abort flag between two
  // deletions.
  CKeyWatcher watcher(client.GetAbortFlag());
  statistics.SetTotals(static_cast<uint32_t>(files.size()), 0);
  for (size_t i = 0; i < files.size(); ++i) {
    if (client.IsAborted()) {
      // After an abort, every remaining file is counted as skipped, so the report still accounts
      // for all of them.
      for (size_t j = i; j < files.size(); ++j) statistics.AddSkipped(files[j], 0);
      break;
    }
    // files and stamps are matched by index; a file with no stamp gets a default LocalFileStamp.
    DeleteLocalFileIfUnchanged(files[i], i < stamps.size() ? stamps[i] : LocalFileStamp(),
                               statistics);
    platform::ConsolePrintf(" (%zu of %zu)\n", i + 1, files.size());
  }
}

void Purge(AWS& client, const PUT_SETTINGS& settings, const PutTarget& target,
           std::list<AWS_S3_Object>& objects, AWS_Statistics& statistics) {
  PrintHeading("Deleting files from S3...");
  CKeyWatcher watcher(client.GetAbortFlag());
  DELETE_CALLBACK_PARMS parms;
  ClearDeleteCallbackParms(parms);
  parms.stopOnError = settings.stop_on_error;
  parms.minimalOutput = settings.min_output;
  AWS_RESULT_DATA result;
  client.DeleteObjectList(target.bucket, objects, result, false, DeleteObjectCallback, &parms,
                          ConfirmDeleteCallback, std::numeric_limits<uint64_t>::max(), &statistics);
  // A failure of the request as a whole is printed once with the object count, besides the
  // per-object failures the callback prints.
  if (result.RequestFailure()) {
    PrintS3Error(result, "Deleting " + std::to_string(objects.size()) + " objects", true);
  }
}

bool ReportUpload(AWS& client, bool files_left) {
  PrintSeparatorLine();
  platform::ConsolePrintf("Done.\n");
  const AWS_StatisticsData s = client.GetStatistics();
  PrintUploadDuplicated(s);
  PrintUploadSkipped(s);
  PrintUploadWarnings(s);
  PrintUploadErrors(s);
  PrintUploadStatus(s, platform::GetTickCount32());
  // A file neither completed, skipped nor failed was never sent (Esc, stop
  // on error, a name that makes no key): the command did not do its work.
  const uint64_t accounted =
      static_cast<uint64_t>(s.completed_files) + s.skipped_files + s.failed_files;
  // Example: files_to_do 10, completed 7, skipped 1 and failed 0 give accounted 8, which is less
  // than 10, so the result is true and the status becomes 1.
  return s.failed_files != 0 || files_left || accounted < s.files_to_do;
}

void PrintPurgeAborted(const EndOfUploadInput& input) {
  platform::SetConsoleColor(platform::kColorBrightRed);
  platform::ConsolePrintf(
      "Purge was aborted. Purge would have deleted %zu S3 file(s) out of %llu found in bucket. "
      "Purge limit was set to: %s. Aborting operation. You can control purge limit with flag "
      "-purgeabort.",
      input.selection.purge.size(), static_cast<unsigned long long>(input.selection.listed_objects),
      PurgeLimitText(input.settings.purge_limit).c_str());
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf("\n");
}

}  // namespace

int EndOfUpload(EndOfUploadInput& input) {
  AWS& client = input.client;
  const PUT_SETTINGS& s = input.settings;
  LocalScanResult& selection = input.selection;
  AWS_Statistics local_delete_statistics;
  AWS_Statistics purge_statistics;
  // An abort during the upload phase keeps both deletions from running.
  const bool local_delete_run =
      s.local_delete && !selection.local_delete.empty() && !client.IsAborted();
  if (local_delete_run) {
    DeleteLocalFiles(client, selection.local_delete, selection.local_delete_stamps,
                     local_delete_statistics);
  }
  // purge_performed stays true when the limit is exceeded; the purge then does not run, but the
  // abort message is printed and the status forced to 1.
  const bool purge_performed = s.purge && !selection.purge.empty() && !client.IsAborted();
  if (purge_performed && !input.purge_exceeds_limit) {
    Purge(client, s, input.target, selection.purge, purge_statistics);
  }

  bool failed = false;
  // There is an upload report only when files were selected and the upload phase ran, which is
  // what a non-null move_statistics marks.
  if (!selection.files.empty() && input.move_statistics != nullptr) {
    failed = ReportUpload(client, input.files_left);
  }
  if (purge_performed && !input.purge_exceeds_limit) {
    const AWS_StatisticsData purge = purge_statistics.Snapshot();
    PrintPurgeReport(purge);
    failed = failed || purge.failed_files != 0;
  }
  if (s.move && input.move_candidates != 0 && input.move_statistics != nullptr) {
    const AWS_StatisticsData moved = input.move_statistics->Snapshot();
    PrintMoveReport(moved, input.move_candidates);
    // A file kept because it changed while it was uploaded was not moved.
    failed = failed || moved.failed_files != 0 || moved.skipped_files != 0;
  }
  if (s.local_delete && !selection.local_delete.empty()) {
    const AWS_StatisticsData deleted = local_delete_statistics.Snapshot();
    PrintLocalDeleteReport(deleted, static_cast<uint32_t>(selection.local_delete.size()));
    // A wanted local delete that did not run because of an abort counts as a failure, as do
    // skipped and failed deletes.
    failed = failed || deleted.failed_files != 0 || deleted.skipped_files != 0 ||
             (!local_delete_run && !selection.local_delete.empty());
  }
  int status = failed ? 1 : 0;
  // Going over the purge limit makes the status 1 even when everything else succeeded.
  if (purge_performed && input.purge_exceeds_limit) {
    PrintPurgeAborted(input);
    status = 1;
  }
  client.SetAbortFlag(false);
  return status;
}
