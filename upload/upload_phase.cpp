/*
 * Runs the upload phase of a put. It sets up acceleration and, for local encryption, a work
 * folder, resets the statistics, and drives a CSlotScheduler. The scheduler's hooks join the job
 * preparer, the completer, the key watcher and the automatic status. Each free slot asks the
 * preparer for a job, announces it, runs PutObjectMulti and passes the result to the completer;
 * after each event the abort and key state are checked. CEncryptedCopies counts the running jobs
 * of each encrypted copy, and every copy still registered is deleted when the phase ends.
 */
#include "upload/upload_phase.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "foundation/display_text.hpp"
#include "foundation/encryption_command.hpp"
#include "foundation/encryption_messages.hpp"
#include "foundation/encryption_temp_files.hpp"
#include "foundation/encryption_work_folder.hpp"
#include "foundation/file_sizes.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/size_format.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "platform/system_error_codes.hpp"
#include "platform/tick_count.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/trace_log.hpp"
#include "shell/key_watcher.hpp"
#include "upload/slot_scheduler.hpp"
#include "upload/upload_job_completion.hpp"
#include "upload/upload_job_preparation.hpp"
#include "upload/upload_key_commands.hpp"
#include "upload/upload_slot_thread.hpp"
#include "upload/upload_status.hpp"

namespace {

constexpr int kColorPhaseHeading = 96;
// Also the scheduler's status interval, whose timeout hook prints the automatic status.
constexpr uint32_t kStatusIntervalMs = 10000;

// A size of -1 (unknown) shows no suffix.
std::string SizeSuffix(int64_t size) {
  return size >= 0 ? " (" + FormatSize(size) + ")" : std::string();
}

int64_t SizeOrUnknown(const std::string& path) {
  uint64_t size = 0;
  return TryGetFileSize(path, size) ? static_cast<int64_t>(size) : -1;
}

// The lines of a job that is about to start, and the sizes it shows.
void AnnounceJob(UploadPhaseContext& context, const MULTIPART_INIT_FLAGS& flags,
                 UPLOAD_THREAD_PARMS& job) {
  const std::string destination = S3PathText(job.Bucket, job.Key);
  if (context.settings.folder_mode) {
    platform::ConsolePrintf("Creating folder on S3: %S\n", DisplayText(destination).c_str());
    return;
  }
  const bool out = context.per_file_output;
  // Sizes are measured as the job starts and kept on the job for the in-progress list of the p
  // key.
  job.LocalSize = SizeOrUnknown(job.LocalPath);
  if (!job.PlainPath.empty()) job.PlainSize = SizeOrUnknown(job.PlainPath);
  // In minimal output the sizes are still measured; only the lines are skipped.
  if (!out) return;
  PrintSeparatorLine();
  if (flags.Resumed) {
    platform::ConsolePrintf("RESUMING    : %S\n", DisplayText(job.Key).c_str());
    PrintSeparatorLine();
  }
  if (flags.NotResumedForKeep) {
    platform::ConsolePrintf(
        "Previous multipart upload not continued and aborted: it may not carry the metadata "
        "and ACL that -keep keeps. :: %S\n",
        DisplayText(job.Key).c_str());
    PrintSeparatorLine();
  }
  if (flags.Discarded) {
    platform::ConsolePrintf("Previous multipart upload too old. Discarded. :: %S\n",
                            DisplayText(job.Key).c_str());
    PrintSeparatorLine();
  }
  platform::SetConsoleColor(platform::kColorBrightGreen);
  platform::ConsolePrintf("Started     : %S%S", DisplayText(GetInProgressDescription(job)).c_str(),
                          SizeSuffix(job.LocalSize).c_str());
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf("\n");
  if (!job.PlainPath.empty()) {
    platform::ConsolePrintf("Original    : %S%S\n", DisplayText(job.PlainPath).c_str(),
                            SizeSuffix(job.PlainSize).c_str());
  }
  platform::ConsolePrintf("Destination : %S\n", DisplayText(destination).c_str());
  platform::FlushConsole();
}

void PrintStatusNow(UploadPhaseContext& context) {
  // Holds the console lock so the status block is not split by a job's lines, and restarts the
  // automatic-status timer.
  CWriteLockGuard console(context.console_lock);
  PrintUploadStatus(context.client.GetStatistics(), platform::GetTickCount32());
  context.last_status_tick = platform::GetTickCount32();
  platform::FlushConsole();
}

// The hooks capture by reference, so context, preparer, completer and watcher must outlive the
// scheduler. scheduler is a reference to a pointer that is set only after the scheduler is built;
// a key taken before that is dropped unanswered.
SlotSchedulerHooks PutHooks(UploadPhaseContext& context, CUploadJobPreparer& preparer,
                            CUploadJobCompleter& completer, CKeyWatcher& watcher,
                            const CSlotScheduler*& scheduler) {
  AWS& client = context.client;
  SlotSchedulerHooks hooks;
  hooks.prepare = [&](size_t, UPLOAD_THREAD_PARMS& job) { return preparer.Prepare(job); };
  hooks.starting = [&](size_t, UPLOAD_THREAD_PARMS& job) {
    AnnounceJob(context, preparer.LastInitFlags(), job);
    // Counted against its encrypted copy; start_failed takes the count back.
    if (!job.PlainPath.empty()) context.encrypted.JobStarted(job.PlainPath);
  };
  hooks.start_failed = [&](size_t, UPLOAD_THREAD_PARMS& job, const std::string& reason) {
    platform::ConsolePrintf("Error creating required thread for file : %S\n",
                            DisplayText(GetFailureDescription(job)).c_str());
    if (!job.PlainPath.empty()) context.encrypted.JobEnded(job.PlainPath);
    job.IO->result_data.SetInternalError(kInternalErrorInternal,
                                         "The upload thread could not be started: " + reason);
    // A whole-file job records its failure itself when it runs; this one never ran.
    if (job.Part.UploadId.empty()) {
      client.AddError(job.PlainPath.empty() ? job.LocalPath : job.PlainPath,
                      GetFileSizeOrZero(job.LocalPath), job.IO->result_data.GetErrorText(), 0, 0);
    }
    // The completer still sees the failed job, as it does any finished one.
    completer.Complete(job);
    platform::FlushConsole();
  };
  hooks.run = [](UPLOAD_THREAD_PARMS& job) { PutObjectMulti(job); };
  hooks.complete = [&](size_t, UPLOAD_THREAD_PARMS& job) {
    // A status is printed ahead of the completion's lines once the interval has passed since the
    // last one.
    if (context.auto_status &&
        platform::GetTickCount32() - context.last_status_tick > kStatusIntervalMs) {
      PrintStatusNow(context);
    }
    completer.Complete(job);
    // A job's lines go out as one block, also to a file or pipe that someone
    // watches.
    platform::FlushConsole();
  };
  hooks.after_event = [&]() {
    // With stop-on-error, any failed file so far aborts the rest, including failures the completer
    // recorded.
    if (context.settings.stop_on_error && client.GetStatistics().failed_files != 0) {
      client.SetAbortFlag(true);
    }
    // A zero key means none was waiting.
    const int key = watcher.TakeKey();
    if (key != 0 && scheduler != nullptr) {
      AnswerUploadKey(key, context, *scheduler);
      platform::FlushConsole();
    }
  };
  hooks.timeout = [&]() {
    if (context.auto_status) PrintStatusNow(context);
  };
  hooks.stopped = [&]() { return client.IsAborted(); };
  hooks.running_changed = [&](uint32_t running) { client.SetRunningThreads(running); };
  return hooks;
}

void StartStatistics(UploadPhaseContext& context) {
  AWS& client = context.client;
  client.ResetStatistics();
  client.ResetBandwidth();
  client.SetMaxBandwidth(context.settings.max_bandwidth);
  client.SetStatisticsTotals(static_cast<uint32_t>(context.files.size()), context.selected_bytes);
}

// A program of the user's gets the password on its command line, which
// other local users can read while it runs: said once, before any file.
void WarnOfPasswordOnCommandLine(AWS& client) {
  EncryptionSettings encryption;
  client.GetClientEncProgram(encryption.name, encryption.program, encryption.parameters);
  if (PasswordPassingOf(encryption) != PasswordPassing::kCommandLine) return;
  platform::ConsoleErrPrintf("%s\n", kEncryptionPasswordOnCommandLine);
}

}  // namespace

// A later Add for the same path replaces the temp path but keeps the running count.
void CEncryptedCopies::Add(const std::string& plain_path, const std::string& temp_path) {
  copies_[plain_path].temp_path = temp_path;
}

std::string CEncryptedCopies::CopyOf(const std::string& plain_path) const {
  const auto found = copies_.find(plain_path);
  return found == copies_.end() ? std::string() : found->second.temp_path;
}

void CEncryptedCopies::JobStarted(const std::string& plain_path) {
  ++copies_[plain_path].running;
}

// A path never added counts as ended, and the count never drops below zero; true means no job of
// the copy still runs.
bool CEncryptedCopies::JobEnded(const std::string& plain_path) {
  const auto found = copies_.find(plain_path);
  if (found == copies_.end()) return true;
  if (found->second.running > 0) --found->second.running;
  return found->second.running == 0;
}

// Forgets the copy and deletes its file; returns empty text when the file was removed or already
// gone, else the system's error text.
std::string CEncryptedCopies::Remove(const std::string& plain_path) {
  const auto found = copies_.find(plain_path);
  if (found == copies_.end()) return "";
  const std::string temp = found->second.temp_path;
  copies_.erase(found);
  if (temp.empty() || ::unlink(temp.c_str()) == 0 || errno == ENOENT) return "";
  return platform::SystemErrorText(errno);
}

// Deletes every registered copy whatever its count, ignoring errors.
void CEncryptedCopies::RemoveAll() {
  for (const auto& [plain, copy] : copies_) {
    if (!copy.temp_path.empty()) ::unlink(copy.temp_path.c_str());
  }
  copies_.clear();
}

// Returns false only when local encryption is on and its work folder cannot be made; otherwise it
// runs every job and returns true, with files_left telling whether jobs were not all handed out.
bool RunUploadPhase(UploadPhaseContext& context) {
  AWS& client = context.client;
  CAccelerateScope acceleration(&client);
  if (context.settings.accelerate) acceleration.Enable();
  CEncryptionWorkFolder work_folder;  // removed with what it holds when the phase ends
  if (context.settings.local_encryption) {
    const std::string temp_folder = GetTempFolder();
    if (temp_folder.empty() || !work_folder.Open(temp_folder)) {
      platform::ConsolePrintf("%s\n", kEncryptionTempFolderFailed);
      return false;
    }
    context.temp_folder = work_folder.Path();
    WarnOfPasswordOnCommandLine(client);
  }
  // Output mode and automatic status start from the settings; the o key can switch both during the
  // run.
  context.per_file_output = !context.settings.min_output;
  context.auto_status = !context.settings.no_auto_status;
  context.last_status_tick = platform::GetTickCount32();
  platform::SetConsoleColor(kColorPhaseHeading);
  platform::ConsolePrintf("Uploading files to S3...");
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf("\n");

  CUploadJobPreparer preparer(context);
  CUploadJobCompleter completer(context);
  const CSlotScheduler* scheduler_view = nullptr;
  {
    // Declared before the scheduler, so the scheduler is destroyed first when this scope ends, and
    // both before the copies are removed.
    CKeyWatcher watcher(client.GetAbortFlag());
    PrintUploadKeyHelp();
    platform::ConsolePrintf("\n");
    StartStatistics(context);
    SlotSchedulerSettings settings;
    settings.slots = static_cast<size_t>(context.settings.threads);
    settings.status_interval = std::chrono::milliseconds(kStatusIntervalMs);
    settings.early_reaping = context.settings.thread_opt;
    // A negative setting is taken as zero.
    settings.reap_above = static_cast<uint32_t>(std::max(0, context.settings.thread_opt_n));
    CSlotScheduler scheduler(settings,
                             PutHooks(context, preparer, completer, watcher, scheduler_view));
    scheduler_view = &scheduler;
    // A key posts a kKey event so the scheduler's queue wakes; after_event then takes the key.
    watcher.SetKeyListener([&scheduler] {
      scheduler.Queue().Post({CompletionEvent::Kind::kKey, 0});
    });
    scheduler.Run();
    // Cleared before the scheduler is destroyed, so the listener no longer posts to its queue.
    watcher.SetKeyListener(nullptr);
  }
  context.files_left = preparer.FilesLeft();
  // Copies of files given up or never sent (Esc) are not kept.
  context.encrypted.RemoveAll();
  return true;
}
