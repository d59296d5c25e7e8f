#include "upload/upload_job_completion.hpp"

#include <algorithm>
#include <functional>
#include <optional>

#include "foundation/clock_offset.hpp"
#include "foundation/display_text.hpp"
#include "foundation/etag_identity.hpp"
#include "foundation/file_sizes.hpp"
#include "foundation/multipart_etag.hpp"
#include "foundation/size_format.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "s3client/acl_grant_headers.hpp"
#include "s3client/acl_put_back.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/copy_source_read.hpp"
#include "s3client/md5_index.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/trace_log.hpp"
#include "shell/handler_toolkit.hpp"
#include "upload/acl_put_back_text.hpp"
#include "upload/made_object_head.hpp"
#include "upload/recalculation_stamp.hpp"
#include "upload/tuning_value_advice.hpp"
#include "upload/upload_reports.hpp"
#include "upload/upload_status.hpp"

namespace {

constexpr int kColorBrightCyan = 11;
constexpr uint32_t kCompletionCancelGraceMs = 3000;

std::string SizeSuffix(int64_t size) {
  return size >= 0 ? " (" + FormatSize(size) + ")" : std::string();
}

void PrintOriginal(const UPLOAD_THREAD_PARMS& job) {
  if (job.PlainPath.empty()) return;
  platform::ConsolePrintf("Original: %S%S\n", DisplayText(job.PlainPath).c_str(),
                          SizeSuffix(job.PlainSize).c_str());
}

void PrintCopyNote(const UPLOAD_THREAD_PARMS& job) {
  if (job.DuplicatedFrom.empty()) return;
  platform::ConsolePrintf(
      "This file was not uploaded, instead a copy was made of the identical file '%S' that was "
      "already on S3.\n",
      DisplayText(job.DuplicatedFrom).c_str());
}

// The put was stopped (Esc, Ctrl-C, -stoponerror) before the completion was
// sent: none is, so that the upload stays unfinished on the service (never
// aborted) for a later put to continue. The file is neither completed nor
// failed.
void PrintNotFinalized(const UPLOAD_THREAD_PARMS& job) {
  platform::ConsolePrintf(
      "Upload of %S not finalized: the put was stopped first. Its parts stay on S3 as an "
      "unfinished upload, which a later put of the file can continue.\n",
      DisplayText(job.Bucket + "/" + job.Key).c_str());
}

// What a copy of the uploaded object onto itself can show: the ETag of its
// parts, or the MD5 of the file's bytes (file_md5, asked for only when
// nothing else matched); and whether an ACL is put on it after its copies.
CopySourceRead UploadedObjectRead(const UPLOAD_THREAD_PARMS& job, const std::string& parts_etag,
                                  std::function<std::string()> file_md5) {
  CopySourceRead read;
  read.copy_etags = {parts_etag};
  read.costly_etag = std::move(file_md5);
  read.acl_follows = job.Acl.PutBackPending();
  read.name = "the uploaded file";
  return read;
}

}  // namespace

std::function<std::string()> CUploadJobCompleter::OnceFileMD5(
    const UPLOAD_THREAD_PARMS& job) const {
  return [&manager = context_.manager, id = job.Part.UploadId, path = job.LocalPath] {
    return manager.WholeFileMD5(id, path);
  };
}

bool CUploadJobCompleter::Multipart() const {
  return context_.settings.multipart && !context_.settings.folder_mode;
}

void CUploadJobCompleter::Warn(const std::string& text) {
  platform::ConsolePrintf("%S\n", DisplayText(text).c_str());
  context_.client.AddWarning(text);
}

void CUploadJobCompleter::CompletePartFailure(UPLOAD_THREAD_PARMS& job) {
  CMultiPartUploadManager& manager = context_.manager;
  manager.UndoPart(job.Part);
  if (!manager.IsPartUploadError(job.Part)) {
    context_.client.AddError(job.PlainPath.empty() ? job.LocalPath : job.PlainPath,
                             GetFileSizeOrZero(job.LocalPath), job.IO->result_data.GetErrorText(),
                             manager.CheckPartsDone(job.Part),
                             manager.GetTotalPartsToDo(job.Part.UploadId));
    manager.SetPartUploadError(job.Part, true);
  }
  PrintS3Error(job.IO->result_data, GetFailureDescription(job), true);
}

void CUploadJobCompleter::PrintFileFinished(const UPLOAD_THREAD_PARMS& job, bool skipped,
                                            bool copied) {
  if (!context_.per_file_output) return;
  PrintSeparatorLine();
  platform::SetConsoleColor(kColorBrightCyan);
  if (skipped) {
    platform::ConsolePrintf("Skipped: %S", DisplayText(job.LocalPath).c_str());
  } else {
    platform::ConsolePrintf("Finished: %S (All Parts)%S", DisplayText(job.LocalPath).c_str(),
                            SizeSuffix(job.LocalSize).c_str());
  }
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf("\n");
  PrintOriginal(job);
  if (!copied && !skipped) platform::ConsolePrintf("Finalizing upload\n");
  if (copied) PrintCopyNote(job);
}

void CUploadJobCompleter::CompletePartSuccess(UPLOAD_THREAD_PARMS& job, Outcome& outcome) {
  CMultiPartUploadManager& manager = context_.manager;
  const bool copied = manager.IsCopiedNotUploaded(job.Part);
  const bool skipped = manager.IsSkippedBecauseOfCondition(job.Part);
  if (!copied && !skipped) {
    manager.CommitPart(job.Part);
    if (context_.per_file_output) {
      PrintSeparatorLine();
      platform::ConsolePrintf("%s%S\n",
                              job.Part.AlreadyUploaded ? "Already uploaded: " : "Finished: ",
                              DisplayText(GetInProgressDescription(job)).c_str());
    }
  }
  if (!skipped && !copied && !manager.AreAllPartsDone(job.Part)) return;
  PrintFileFinished(job, skipped, copied);
  if (copied) outcome.success = true;
  if (!job.Skipped) outcome.file_done = true;
  if (!copied && !skipped) outcome.success = CompleteUpload(job);
}

const HeaderMap* CUploadJobCompleter::CopyAclOf(const UPLOAD_THREAD_PARMS& job) const {
  if (context_.client.IsBackblazeEndPoint()) return nullptr;
  return &job.Acl.headers;
}

// A continued upload was started by another command with an ACL not known
// here: it is read once, before the copies onto itself, which then carry it
// (as grant headers, or as nothing for its owner's grants alone) or, for one
// that grant headers cannot carry, leave it to be put back after them.
bool CUploadJobCompleter::ReadStartedUploadAcl(UPLOAD_THREAD_PARMS& job, HttpHandle* connection,
                                               AWS_RESULT_DATA& result) {
  const AWS_S3_Object object =
      context_.client.GetObjectACL(job.Bucket, job.Key, "", nullptr, result, connection);
  if (result.RequestFailure()) return false;
  const AclGrants grants = GrantsOfAcl(object.ACL.ACL);
  JobAcl& acl = job.Acl;
  acl.origin = JobAcl::Origin::kStartedUpload;
  acl.headers.clear();
  acl.held = JobAcl::Held::kStartAcl;
  if (grants.Sendable()) {
    SetGrantHeaders(acl.headers, grants.grants);
  } else {
    acl.put_back = object.ACL.ACL;
    acl.refusal = grants.refusal;
  }
  return true;
}

// What a failed copy onto itself leaves the object holding of the ACL to
// put back. An object made without that ACL holds its owner's grants only
// whatever came of the copy; a continued upload's object holds the ACL it
// was started with until a copy is made.
void CUploadJobCompleter::NoteCopyOutcome(JobAcl& acl, CopyMade made) {
  if (made == CopyMade::kOtherObject) {
    acl.held = JobAcl::Held::kOtherObject;
    return;
  }
  if (made == CopyMade::kUnread) {
    acl.held = JobAcl::Held::kUnread;
    return;
  }
  if (made == CopyMade::kGone) {
    acl.held = JobAcl::Held::kGone;
    return;
  }
  if (acl.origin != JobAcl::Origin::kStartedUpload) return;
  if (made == CopyMade::kYes) acl.held = JobAcl::Held::kOwnerOnly;
  if (made == CopyMade::kMaybe) acl.held = JobAcl::Held::kOwnerOnlyIfMade;
  if (made == CopyMade::kNo) acl.held = JobAcl::Held::kStartAcl;
}

bool CUploadJobCompleter::RecalculateMD5(UPLOAD_THREAD_PARMS& job,
                                         const std::string& completed_etag,
                                         const std::optional<AWS_S3_Object>& checked,
                                         HttpHandle* connection, bool& recalculated,
                                         std::string& etag) {
  AWS& client = context_.client;
  recalculated = false;
  const bool too_big = job.LocalSize > client.GetMaxSizeMD5Recalc();
  if (too_big) {
    LogMessage("Skipping MD5 recalculation, file size > " +
                   std::to_string(client.GetMaxSizeMD5Recalc()) + ". " +
                   TuningValueAdvice("maxsizeMD5recalc"),
               kLogLevelProgress);
  }
  if (context_.settings.no_mul_md5 || too_big) return true;
  // The completion checked such an ETag against the file (see
  // CompleteMultiPartUpload): the object has its MD5 already.
  if (IsPlainMd5ETag(completed_etag)) {
    LogMessage(
        "Skipping MD5 recalculation: the service gave the object the MD5 of its bytes "
        "as its ETag.",
        kLogLevelProgress);
    return true;
  }
  // The copy goes to the plain endpoint: acceleration stays off from here on.
  if (context_.settings.accelerate) client.DisableAccelerate();
  if (client.KeepsPartsETagOnSelfCopy()) {
    LogMessage("Skipping MD5 recalculation: the service keeps the ETag of parts on copies.",
               kLogLevelProgress);
    return true;
  }
  if (context_.stamp_refusals.Skips(job.Acl.origin)) {
    LogMessage("Skipping MD5 recalculation: the service refused to copy this put's objects.",
               kLogLevelProgress);
    return true;
  }
  LogMessage("Recalculating MD5...", kLogLevelProgress);
  const std::string stamp = GetHTTPDateNow();
  const MetadataList list{std::string(kMd5RecalcMetadata) + ":" + stamp};
  if (client.IsBackblazeEndPoint()) LogMessage("Backblaze endpoint detected...", kLogLevelProgress);
  AWS_RESULT_DATA& result = job.IO->result_data;
  // The copy carries the ACL the object holds. A continued upload's is read
  // only once the object is known to be the one the upload made: never
  // another writer's ACL taken for the one its start gave it.
  const ObjectExpectation uploaded{job.LocalSize, completed_etag};
  AWS_S3_Object current;
  if (!ReadUploadedObject(job, uploaded, checked, connection, current)) return false;
  if (job.Acl.origin == JobAcl::Origin::kStartedUnread && !client.IsBackblazeEndPoint() &&
      !ReadStartedUploadAcl(job, connection, result)) {
    if (result.AnsweredWithError()) return StoredAfterUnreadStartAcl(job, uploaded, connection);
    ReportRecalculationError(job, result, CopyMade::kNo, AWS_S3_Object());
    return false;
  }
  const std::function<std::string()> file_md5 = OnceFileMD5(job);
  const CopySourceRead read = UploadedObjectRead(job, completed_etag, file_md5);
  AWS_S3_Object copy =
      client.SetObjectMetadata(job.Bucket, job.Key, list, false, false, result, connection, nullptr,
                               &current, CopyAclOf(job), &read);
  // A look after the copy judges what it finds as a copy of the object read.
  CopySourceRead looked = read;
  NoteSourceHead(looked, current);
  const AfterCopy after =
      JudgeStampCopy(job, stamp, uploaded, looked, current.ETag, connection, copy);
  if (after != AfterCopy::kCopyMade) return after == AfterCopy::kStored;
  context_.stamp_refusals.NoteMade(job.Acl.origin);
  NoteCopyOutcome(job.Acl, CopyMade::kYes);
  // The stamp says that the ETag is the MD5 of the object's bytes: only the
  // file can tell (an ETag of parts never is; an encrypted object's need not be).
  if (!IsMultipartETag(copy.ETag) && SameETag(copy.ETag, file_md5())) {
    recalculated = true;
    etag = copy.ETag;
    return true;
  }
  return TakeStampOff(job, copy.ETag, stamp, uploaded, connection);
}

bool CUploadJobCompleter::TakeStampOff(UPLOAD_THREAD_PARMS& job, const std::string& copied_etag,
                                       const std::string& stamp, const ObjectExpectation& uploaded,
                                       HttpHandle* connection) {
  AWS& client = context_.client;
  const ObjectExpectation stamped{job.LocalSize, copied_etag};
  // What this copy's reply names decides whether the service keeps the ETag
  // of parts: it is compared, whatever follows it.
  CopySourceRead read = UploadedObjectRead(job, uploaded.etag, OnceFileMD5(job));
  read.etag_acted_on = true;
  const StampRemoval removal = RemoveRecalculationStamp(client, job.Bucket, job.Key, stamped,
                                                        CopyAclOf(job), read, connection);
  // Another writer's object under the key stops the job there: it is not
  // copied, and no ACL is put on it. One that carries this put's stamp was
  // rewritten by the stamping copy, which found it in place of the upload.
  if (removal.other_object) {
    AWS_RESULT_DATA result = removal.result;
    AWS_S3_Object rewritten;
    const std::string text =
        removal.stamped_seen
            ? std::string()
            : StampedOtherObjectText(job.Bucket, job.Key, removal.found, stamp, uploaded);
    if (!text.empty()) {
      result.SetInternalError(kInternalErrorInternal, text);
      rewritten = removal.found;
      rewritten.Key = job.Key;
    }
    ReportRecalculationError(job, result, CopyMade::kOtherObject, rewritten);
    return false;
  }
  // The removal was refused and the object could not be read after: it may
  // be another writer's, or still the stamped one.
  if (removal.unread) {
    AWS_S3_Object stamped_copy = removal.found;
    stamped_copy.Key = job.Key;
    ReportRecalculationError(job, removal.result, CopyMade::kUnread, stamped_copy);
    return false;
  }
  const bool unstamped = removal.Removed();
  StampLeft left;
  if (!unstamped) {
    left = StampLeftAfter(client, job.Bucket, job.Key, stamp, stamped,
                          {copied_etag, uploaded.etag, OnceFileMD5(job)()}, removal, connection);
  }
  if (left.other_object) {
    ReportRecalculationError(job, left.result, CopyMade::kOtherObject, AWS_S3_Object());
    return false;
  }
  // Nothing is known of the key after a read-back that failed: the stamp
  // may still be on the object, if it is still the uploaded file.
  if (left.gone || left.unread) {
    AWS_S3_Object stamped_copy;
    stamped_copy.Key = job.Key;
    stamped_copy.ETag = copied_etag;
    ReportRecalculationError(job, left.result, left.gone ? CopyMade::kGone : CopyMade::kUnread,
                             stamped_copy);
    return false;
  }
  // The object is stored whole whatever came of the removal: what it still
  // carries is said, and the file counts as uploaded.
  for (const std::string& warning : left.warnings) Warn(warning);
  // Only a HEAD that showed the upload's own size and ETag of parts after
  // its copy onto itself tells that the service keeps that ETag, and only
  // while the copy that took the stamp off named no other ETag.
  const bool removal_kept_it = removal.copy.Key.empty() || removal.copy.ETag.empty() ||
                               SameETag(removal.copy.ETag, uploaded.etag);
  const bool kept_parts_etag = IsMultipartETag(copied_etag) &&
                               SameETag(copied_etag, uploaded.etag) && removal_kept_it &&
                               (removal.stamped_seen || left.stamped_seen);
  if (kept_parts_etag && client.NoteKeepsPartsETagOnSelfCopy()) {
    Warn("WARNING - The service at " + client.GetEndPoint() +
         " keeps the ETag of parts when an object is copied onto itself: " + job.Bucket + "/" +
         job.Key + " keeps the ETag '" + copied_etag + "'" +
         (unstamped ? " and was not stamped as re-hashed" : "") +
         ", and no further object uploaded in parts is copied onto itself on this service in "
         "this run.");
  } else if (!kept_parts_etag && unstamped) {
    // The ETag the key has after the last copy, where its reply named one.
    const std::string& etag_now = removal.copy.ETag.empty() ? copied_etag : removal.copy.ETag;
    Warn("WARNING - After its copy onto itself the ETag of " + job.Bucket + "/" + job.Key +
         " is '" + etag_now +
         "', not the MD5 of the file: the object was not stamped as re-hashed.");
  }
  return true;
}

// The object the stamping copy rewrites: the one the completion was just
// checked on (not read a second time), else read now. The stamp goes only
// onto the object the upload made, never onto another one found under the
// key. False after the file's error.
bool CUploadJobCompleter::ReadUploadedObject(UPLOAD_THREAD_PARMS& job,
                                             const ObjectExpectation& uploaded,
                                             const std::optional<AWS_S3_Object>& checked,
                                             HttpHandle* connection, AWS_S3_Object& current) {
  AWS_RESULT_DATA& result = job.IO->result_data;
  if (checked) {
    current = *checked;
    result.Reset();
  } else {
    current = HeadMadeObject(context_.client, job.Bucket, job.Key, result, connection);
    if (result.RequestFailure()) {
      ReportRecalculationError(job, result, CopyMade::kNo, AWS_S3_Object());
      return false;
    }
  }
  if (IsExpectedObject(current, uploaded, result)) return true;
  ReportRecalculationError(job, result, CopyMade::kOtherObject, AWS_S3_Object());
  return false;
}

void CUploadJobCompleter::ReportRecalculationError(UPLOAD_THREAD_PARMS& job, AWS_RESULT_DATA result,
                                                   CopyMade made, const AWS_S3_Object& copy) {
  // The ACL to put back after the copies never goes on: the error says what
  // the object holds instead.
  NoteCopyOutcome(job.Acl, made);
  // With nothing under the key, the error says what was found.
  const std::string acl_text = AclNotPutBackText(
      job.Bucket, job.Key, job.Acl,
      made == CopyMade::kGone
          ? std::string()
          : "it was not put back, as the copy onto itself that follows the upload failed");
  if (!acl_text.empty()) result.AppendExtraInfo(acl_text);
  if ((made == CopyMade::kOtherObject || made == CopyMade::kGone) && context_.settings.move) {
    result.AppendExtraInfo("The local file is kept (-move).");
  }
  // A copy that was made, or may have been, can have left a stamp that says
  // more than is true (one that rewrote another writer's object stamped
  // that one, whose ETag of parts is certainly no MD5 of its bytes): the
  // error says so last, as it ends with the command line that takes it off.
  const bool stamped_other =
      made == CopyMade::kOtherObject && !copy.Key.empty() && IsMultipartETag(copy.ETag);
  // After a look that could not look, the stamp is on the object if a copy
  // gave it (`copy`) or may have (the refused copy's earlier send).
  const bool maybe_stamped =
      made == CopyMade::kMaybe ||
      (made == CopyMade::kUnread && (!copy.Key.empty() || result.MayHaveBeenCarriedOut()));
  if ((made == CopyMade::kYes &&
       (IsMultipartETag(copy.ETag) || !SameETag(copy.ETag, OnceFileMD5(job)()))) ||
      maybe_stamped || stamped_other) {
    const bool certain = !maybe_stamped;
    result.AppendExtraInfo(UntrueStampNote(job.Bucket, job.Key, certain ? copy.ETag : "", certain));
  }
  const std::string object = job.Bucket + "/" + job.Key;
  context_.client.AddError(job.PlainPath.empty() ? job.LocalPath : job.PlainPath, 0,
                           "Error recalculating MD5:" + result.GetErrorText(), 0, 0);
  platform::ConsolePrintf("Error recalculating MD5 for file : %S\n", DisplayText(job.Key).c_str());
  PrintS3Error(result, object, true);
}

// What a completion leaves the object holding of an ACL to put back: the
// upload was started without it.
void CUploadJobCompleter::NoteCompletion(JobAcl& acl, CompletionMade made) {
  switch (made) {
    case CompletionMade::kNo:
      acl.held = JobAcl::Held::kNothingMade;
      return;
    case CompletionMade::kYes:
    case CompletionMade::kUnchecked:
      acl.held = JobAcl::Held::kOwnerOnly;
      return;
    case CompletionMade::kMaybe:
      acl.held = JobAcl::Held::kOwnerOnlyIfMade;
      return;
    // None under the key after a completion: whether the upload was stored
    // is not known, only that the key holds nothing now.
    case CompletionMade::kGone:
      acl.held = JobAcl::Held::kGone;
      return;
    case CompletionMade::kOtherObject:
      acl.held = JobAcl::Held::kOtherObject;
      return;
  }
}

// Why an ACL to put back was not put back after a failed completion.
std::string CUploadJobCompleter::CompletionStopText(CompletionMade made) {
  if (made == CompletionMade::kUnchecked) {
    return "it was not put back, as the object could not be checked";
  }
  // The completion's error says what the check found.
  if (made == CompletionMade::kGone) return std::string();
  return "it was not put back, as the upload's completion failed";
}

bool CUploadJobCompleter::CompleteUpload(UPLOAD_THREAD_PARMS& job) {
  AWS& client = context_.client;
  if (client.IsAborted()) {
    PrintNotFinalized(job);
    return false;
  }
  HttpHandle own;
  HttpHandle* connection = context_.CommandConnection(own);
  // A request of its own: the part's headers stay out of the completion.
  // Once sent, a server that answers still gets to complete the upload after
  // Esc; one that does not answer is given up after the grace time (the
  // upload stays resumable) instead of holding the stop for the whole
  // request time-out, once per file.
  AWS_IO request;
  request.SetAbortFlagPtr(client.GetAbortFlag());
  request.SetCancelGraceMs(kCompletionCancelGraceMs);
  std::optional<AWS_S3_Object> checked;
  const CompletionMade made = context_.manager.CompleteMultiPartUpload(
      client, job.Part, request, connection, &checked, OnceFileMD5(job));
  NoteCompletion(job.Acl, made);
  if (request.RequestFailure()) {
    const std::string acl_text =
        AclNotPutBackText(job.Bucket, job.Key, job.Acl, CompletionStopText(made));
    if (!acl_text.empty()) request.result_data.AppendExtraInfo(acl_text);
  }
  job.IO->result_data = request.result_data;
  LogMessage(TraceText("Checking result_data...", "Command_s3put(1132)"), kLogLevelTrace);
  bool success = false;
  if (request.RequestFailure()) {
    const std::string text = "Error finalizing upload:" + request.result_data.GetErrorText();
    client.AddError(job.PlainPath.empty() ? job.LocalPath : job.PlainPath,
                    static_cast<uint64_t>(std::max<int64_t>(0, job.LocalSize)), text, 0, 0);
    platform::ConsolePrintf("Error finalizing upload for file : %S\n",
                            DisplayText(job.Key).c_str());
    PrintS3Error(request.result_data, job.Bucket + "/" + job.Key, true);
  } else {
    bool recalculated = false;
    std::string etag;
    // Once the put is stopped no copy onto itself is started: the object is
    // stored whole and keeps the ETag of its parts.
    const bool stopped = client.IsAborted();
    if (stopped) LogMessage("Skipping MD5 recalculation: the put was stopped.", kLogLevelProgress);
    if (stopped ||
        RecalculateMD5(job, request.response_etag, checked, connection, recalculated, etag)) {
      client.AddCompleted(0);
      success = true;
      if (job.DuplicatedFrom.empty() && context_.md5_index != nullptr && recalculated &&
          !etag.empty()) {
        LogMessage("Adding new MD5 to map...", kLogLevelProgress);
        LockMD5IndexForWrite(*context_.md5_index);
        context_.md5_index->index.emplace(etag, job.Key);
        UnlockMD5IndexForWrite(*context_.md5_index);
      }
    }
  }
  LogMessage(TraceText("Deleting connection...", "Command_s3put(1186)"), kLogLevelTrace);
  return success;
}

void CUploadJobCompleter::CompleteSingle(UPLOAD_THREAD_PARMS& job, Outcome& outcome) {
  outcome.file_done = true;
  if (job.IO->RequestFailure()) {
    PrintS3Error(job.IO->result_data, GetFailureDescription(job), true);
    return;
  }
  outcome.success = true;
  if (!context_.per_file_output) return;
  PrintSeparatorLine();
  platform::SetConsoleColor(kColorBrightCyan);
  platform::ConsolePrintf("%s%S%S", job.Skipped ? "Skipped: " : "Finished: ",
                          DisplayText(GetInProgressDescription(job)).c_str(),
                          SizeSuffix(job.LocalSize).c_str());
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf("\n");
  PrintOriginal(job);
  PrintCopyNote(job);
}

void CUploadJobCompleter::RemoveEncryptedCopy(const UPLOAD_THREAD_PARMS& job) {
  if (job.PlainPath.empty()) return;
  const std::string copy = context_.encrypted.CopyOf(job.PlainPath);
  const std::string error = context_.encrypted.Remove(job.PlainPath);
  if (!error.empty()) {
    Warn("WARNING - Could not delete temporary file: " + copy + " - " + error);
  }
}

// Only an ACL that grant headers could not carry is put back: the object
// was made without it (the upload, or the copy onto itself of a continued
// upload), which left it its owner's. What is kept otherwise went with the
// requests that made it. False when the object is left without that ACL:
// the file's error, with the ACL it should hold.
bool CUploadJobCompleter::PutBackKeptAcl(UPLOAD_THREAD_PARMS& job) {
  JobAcl& acl = job.Acl;
  if (!acl.PutBackPending() || job.Skipped) return true;
  // Another writer's object found under the key gets nothing: that was
  // reported where it was found.
  if (acl.held == JobAcl::Held::kOtherObject) return false;
  acl.held = JobAcl::Held::kOwnerOnly;
  const std::string object = job.Bucket + "/" + job.Key;
  HttpHandle own;
  HttpHandle* connection = context_.CommandConnection(own);
  if (context_.per_file_output) platform::ConsolePrintf("Re-applying original ACL ...\n");
  const AclPutBack put_back =
      PutBackAcl(context_.client, job.Bucket, job.Key, acl.put_back, connection);
  if (put_back.state == AclPutBackState::kOn) {
    acl.held = put_back.Held();
    return true;
  }
  AWS_RESULT_DATA result = put_back.failure;
  acl.held = put_back.Held();
  result.extra_info = AclNotPutBackText(job.Bucket, job.Key, acl, PutBackStopText(acl.held));
  context_.client.AddError(job.PlainPath.empty() ? job.LocalPath : job.PlainPath, 0,
                           "Error re-applying existing ACL:" + result.GetErrorText(), 0, 0);
  platform::ConsolePrintf("Error re-applying existing ACL to %S\n", DisplayText(object).c_str());
  PrintS3Error(result, object, true);
  return false;
}

// Why the ACL is not on the object after a put-back that left it `held`.
std::string CUploadJobCompleter::PutBackStopText(JobAcl::Held held) {
  if (held == JobAcl::Held::kPutBackUnknown) {
    return "whether putting it back was carried out is not known (no reply told how it ended, "
           "and the ACL could not be read back)";
  }
  if (held == JobAcl::Held::kPutBackRefused) return "putting it back was refused";
  if (held == JobAcl::Held::kPutBackRefusedUnderFormerOwner) {
    return RefusedUnderFormerOwnerText("back under its former owner");
  }
  if (held == JobAcl::Held::kGone) return "the uploaded file was deleted since it was made";
  return "putting it back failed";
}

void CUploadJobCompleter::MoveFile(const UPLOAD_THREAD_PARMS& job) {
  ++context_.move_candidates;
  platform::ConsolePrintf("Deleting after successful upload (-move)...\n");
  DeleteLocalFileIfUnchanged(job.PlainPath.empty() ? job.LocalPath : job.PlainPath, job.SourceStamp,
                             context_.move_statistics);
  platform::ConsolePrintf("\n");
}

void CUploadJobCompleter::Complete(UPLOAD_THREAD_PARMS& job) {
  CWriteLockGuard console(context_.console_lock);
  Outcome outcome;
  if (!Multipart()) {
    CompleteSingle(job, outcome);
  } else if (!job.NoTransfer && job.IO->RequestFailure()) {
    CompletePartFailure(job);
  } else {
    CompletePartSuccess(job, outcome);
  }
  const bool last_job_of_file = job.PlainPath.empty() || context_.encrypted.JobEnded(job.PlainPath);
  if (outcome.file_done) {
    RemoveEncryptedCopy(job);
    if (outcome.success && !PutBackKeptAcl(job)) outcome.success = false;
  } else if (last_job_of_file && Multipart() && context_.manager.IsPartUploadError(job.Part)) {
    // The file was given up: its encrypted copy has no further use.
    RemoveEncryptedCopy(job);
  }
  // In folder mode the name only makes the key: a local file of that name
  // was never uploaded and is never deleted.
  if (context_.settings.move && !context_.settings.folder_mode && outcome.success && !job.Skipped &&
      !context_.client.IsAborted()) {
    MoveFile(job);
  }
}
