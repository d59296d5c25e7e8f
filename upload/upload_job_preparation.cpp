/*
 * Turns the put's file list into upload jobs, one job per call, for the slot scheduler. Prepare
 * moves a cursor over context_.files, and PrepareFile builds each job: first from the run's
 * settings through FillTemplate, then from per-file state. Work done once per file is kept in
 * file_, tagged with the cursor position in file_state_for_, so every part of a multipart file
 * reuses it. That work is the local stamp, the metadata and ACL of the object being replaced, and
 * the encrypted copy. A multipart file keeps the cursor until PrepareMultipart has no part left.
 * Failures go through RecordFileError, which can set the abort flag.
 */
#include "upload/upload_job_preparation.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cerrno>

#include "foundation/display_text.hpp"
#include "foundation/encryption_messages.hpp"
#include "foundation/encryption_metadata_names.hpp"
#include "foundation/encryption_run.hpp"
#include "foundation/encryption_temp_files.hpp"
#include "foundation/file_sizes.hpp"
#include "foundation/mime_types.hpp"
#include "foundation/subtract_path.hpp"
#include "foundation/time_texts.hpp"
#include "foundation/unicode.hpp"
#include "platform/console_print.hpp"
#include "platform/system_error_codes.hpp"
#include "s3client/acl_grant_headers.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/kept_acl_read_refusal.hpp"
#include "shell/handler_toolkit.hpp"
#include "upload/file_handle_holder.hpp"
#include "upload/kept_metadata.hpp"
#include "upload/upload_file_open.hpp"
#include "upload/upload_status.hpp"

namespace {

// HTTP status of an absent object: ReadKeptData takes it to mean there is nothing to keep, not as
// an error.
constexpr int32_t kStatusNotFound = 404;

bool IsNotFoundResponse(const AWS_RESULT_DATA& result) {
  return result.AnsweredWith(kStatusNotFound);
}

boost::posix_time::ptime LastWriteTime(const std::string& path) {
  struct stat info {};
  // A file that cannot be stat'ed is dated now instead of failing the job.
  if (::stat(path.c_str(), &info) != 0) return boost::posix_time::second_clock::universal_time();
  return boost::posix_time::from_time_t(info.st_mtime);
}

// Some builds of 7-Zip add ".7z" to an output name they take for one without
// an extension: the copy is then taken from there.
bool EncryptedCopyWritten(const std::string& temp_path) {
  struct stat info {};
  // The expected name as a regular file is enough. Only when it is missing is the suffixed name
  // tried and renamed onto the expected one, so a failed rename also returns false.
  if (::stat(temp_path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
  const std::string with_suffix = temp_path + ".7z";
  return ::stat(with_suffix.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::rename(with_suffix.c_str(), temp_path.c_str()) == 0;
}

// The ACL a file's object is made with: kept is true when it is the ACL of
// the object the upload replaces.
JobAcl AclOfFile(const KeptUploadSettings& upload, bool kept) {
  JobAcl acl;
  // kKept marks an ACL read from the replaced object; kCommand marks one taken from the command's
  // own settings.
  acl.origin = kept ? JobAcl::Origin::kKept : JobAcl::Origin::kCommand;
  acl.headers = AclHeadersOf(upload.canned_acl, upload.metadata);
  acl.put_back = upload.acl_put_back;
  acl.refusal = upload.acl_refusal;
  return acl;
}

}  // namespace

// An unfinished upload of the key was started by another command, which may
// not have sent what this one keeps of the object it replaces: completing it
// would give the object that command's ACL and metadata. Over an object with
// kept data a new upload is started instead.
bool CUploadJobPreparer::ResumeAllowed() const {
  // kept.Key is set only when ReadKeptData's reads succeeded and file_ is reset per file, so an
  // absent object or no keeping allows resuming.
  return file_.kept.Key.empty();
}

bool CUploadJobPreparer::Multipart() const {
  // Folder markers are always single empty-body puts, even with multipart on.
  return context_.settings.multipart && !context_.settings.folder_mode;
}

// A folder marker has no bytes to encrypt: its name is no local file.
bool CUploadJobPreparer::LocalEncryption() const {
  return context_.settings.local_encryption && !context_.settings.folder_mode;
}

bool CUploadJobPreparer::Prepare(UPLOAD_THREAD_PARMS& job) {
  // Loops until a job is ready, the files run out or the client is aborted.
  while (cursor_ < context_.files.size() && !context_.client.IsAborted()) {
    const Step step = PrepareFile(context_.files[cursor_], job);
    if (step == Step::kReady) {
      // For multipart the cursor stays on this file, so the next call asks it for its next part;
      // file_state_for_ still matches then, and the per-file work is not redone.
      if (!Multipart()) ++cursor_;
      return true;
    }
    // For a multipart file, kNextFile also means all its parts have been handed out.
    ++cursor_;
    // Clears whatever the attempt filled, so the next file starts from a fresh job.
    job = UPLOAD_THREAD_PARMS();
    // kStopFilling ends this call and may leave files under the cursor, which FilesLeft then
    // reports.
    if (step == Step::kStopFilling) return false;
  }
  return false;
}

// A remote name given for the target is used as the key; otherwise the key is the path relative to
// base_folder. In folder mode trailing slashes collapse to exactly one, e.g. "photos//" becomes
// "photos/".
bool CUploadJobPreparer::MakeKey(const std::string& path, std::string& key) const {
  const PutTarget& target = context_.target;
  if (!target.remote_name.empty()) {
    key = target.remote_name;
  } else {
    key = SubtractPath(path, target.base_folder);
  }
  // A backslash stays a character of the key, in file names as in the folder
  // names typed for mkfol: only '/' separates in S3 paths.
  if (!context_.settings.folder_mode) return true;
  while (!key.empty() && key.back() == '/') key.pop_back();
  key += '/';
  // An empty key, or one made only of slashes, ends as "/", which names no folder.
  if (key == "/") {
    platform::ConsoleErrPrintf("Invalid folder name.\n");
    return false;
  }
  return true;
}

// Sets every job field from the run's settings alone; PrepareFile then overrides the ACL, metadata
// and paths with per-file values. LocalSize and PlainSize start at -1, meaning unknown, until
// AnnounceJob measures them.
void CUploadJobPreparer::FillTemplate(const std::string& path, const std::string& key,
                                      UPLOAD_THREAD_PARMS& job) {
  const PUT_SETTINGS& s = context_.settings;
  job.Bucket = context_.target.bucket;
  // The folder prefix is added here, after MakeKey, so MakeKey's check for "/" sees the bare key.
  job.Key = context_.target.folder + key;
  job.CannedACL = s.canned_acl;
  job.Encryption = s.encryption;
  job.StorageClass = s.storage_class;
  job.Metadata = s.metadata;
  job.EmptyBody = s.folder_mode;
  job.LocalPath = path;
  job.PlainPath.clear();
  job.LocalSize = -1;
  job.PlainSize = -1;
  // Each job gets a fresh IO object, so results and request headers of an earlier job never carry
  // over.
  job.IO = std::make_unique<AWS_IO>();
  job.Client = &context_.client;
  job.Connection = nullptr;
  job.NoTransfer = false;
  job.ConsoleLock = &context_.console_lock;
  job.MD5Index = context_.md5_index;
  // The condition is sent only when bucket listing is off.
  job.Condition = s.no_bucket_listing ? s.condition : std::string();
  job.Skipped = false;
}

CUploadJobPreparer::Step CUploadJobPreparer::RecordFileError(const std::string& path,
                                                             const std::string& text, Step step) {
  // Records the error with the file's current size, zero if unreadable. With stop-on-error it also
  // sets the abort flag that Prepare's loop tests. The given step is passed back for the caller to
  // return.
  context_.client.AddError(path, GetFileSizeOrZero(path), text, 0, 0);
  if (context_.settings.stop_on_error) context_.client.SetAbortFlag(true);
  return step;
}

// Reads the metadata (HEAD) and/or ACL of the object the upload would replace. A 404 means nothing
// to keep and the file still goes; any other failure skips the file.
CUploadJobPreparer::Step CUploadJobPreparer::ReadKeptData(const std::string& path,
                                                          UPLOAD_THREAD_PARMS& job) {
  const PUT_SETTINGS& s = context_.settings;
  HttpHandle own;
  HttpHandle* connection = context_.CommandConnection(own);
  AWS_RESULT_DATA result;
  AWS_S3_Object kept;
  if (s.keep_meta) {
    const AWS_S3_Object head =
        context_.client.HeadObject(job.Bucket, job.Key, "", nullptr, result, connection);
    // Only the headers that KeptMetadataHeaders selects are kept.
    if (result.RequestSuccess()) kept.headers = KeptMetadataHeaders(head.headers);
  }
  // After a failed HEAD, 404 included, no ACL read is tried, and result still holds the HEAD's
  // failure.
  if (s.keep_acl && !result.RequestFailure()) {
    const AWS_S3_Object acl =
        context_.client.GetObjectACL(job.Bucket, job.Key, "", nullptr, result, connection);
    if (result.RequestSuccess()) kept.ACL = acl.ACL;
    // The note names -keep when metadata is kept too, else -keep:acl.
    NoteKeptAclReadRefusal(result, job.Bucket + "/" + job.Key, s.keep_meta ? "-keep" : "-keep:acl",
                           "the file was not uploaded");
  }
  // result is the last request's, so a 404 on either read falls through with kept left empty.
  if (result.RequestFailure() && !IsNotFoundResponse(result)) {
    PrintS3Error(result, job.Bucket + "/" + job.Key, true);
    return RecordFileError(path, result.GetErrorText(), Step::kNextFile);
  }
  // kept.Key marks the file as replacing an object with kept data; ResumeAllowed and the kept flag
  // of AclOfFile test it.
  if (result.RequestSuccess()) {
    kept.Key = job.Key;
    kept.Bucket = job.Bucket;
  }
  file_.kept = kept;
  return Step::kReady;
}

// Makes an encrypted temp copy of the file with the configured program and takes the MD5 of the
// plain bytes. It also moves the totals to the encrypted size and stores the headers the object
// will carry. On failure the temp file is removed and the file is skipped.
CUploadJobPreparer::Step CUploadJobPreparer::Encrypt(const std::string& path) {
  AWS& client = context_.client;
  const std::string temp = GetEncryptionTempFileName(context_.temp_folder, path);
  if (temp.empty()) {
    platform::ConsoleErrPrintf("%s\n", kEncryptionTempNameFailed);
    return RecordFileError(path, kEncryptionTempNameFailed, Step::kNextFile);
  }
  // One open file serves the digest and the encryption: both see the same
  // bytes, those of the file a link leads to, and a FIFO or device is refused.
  std::string md5;
  int error_number = 0;
  const CFileHandleHolder file(OpenFileForUpload(path, error_number));
  if (!file.IsValid() || !OpenFileMD5(file.Get(), md5, error_number)) {
    ::unlink(temp.c_str());
    const std::string text =
        "Error calculating MD5 of '" + path + "' : " + platform::SystemErrorText(error_number);
    platform::ConsolePrintf("%S\n", text.c_str());
    return RecordFileError(path, text, Step::kNextFile);
  }
  EncryptionSettings encryption;
  client.GetClientEncProgram(encryption.name, encryption.program, encryption.parameters);
  const std::string& program = encryption.program;
  if (context_.per_file_output) {
    PrintSeparatorLine();
    platform::ConsolePrintf("Encrypting %S with %S ...", DisplayText(path).c_str(),
                            program.c_str());
  }
  // The clear password is held in this string only until the run ends, then overwritten.
  std::string password = WideToUTF8(client.GetClientEncPwdClear());
  const EncryptionOutcome outcome = RunEncryptionCommand(
      encryption, password, {path, file.Get()}, temp, context_.temp_folder, client.GetAbortFlag());
  std::fill(password.begin(), password.end(), '0');
  // A zero status with no output file found is still treated as a failure.
  if (outcome.status == 0 && !EncryptedCopyWritten(temp)) {
    ::unlink(temp.c_str());
    const std::string text = "Encryption tool wrote no output file '" + temp + "'";
    platform::ConsolePrintf("\n%S\n", text.c_str());
    return RecordFileError(path, text, Step::kNextFile);
  }
  if (outcome.status != 0) {
    ::unlink(temp.c_str());
    // An abort is not recorded as an error of the file.
    if (outcome.status == kEncryptionAborted) return Step::kNextFile;
    const std::string text = EncryptionFailureText(outcome, program);
    platform::ConsolePrintf("\n%S\n", text.c_str());
    // A program that did not start would fail for every file: the error is recorded without
    // setting the abort flag, and filling stops.
    if (outcome.status == kEncryptionNotStarted) {
      context_.client.AddError(path, GetFileSizeOrZero(path), text, 0, 0);
      return Step::kStopFilling;
    }
    return RecordFileError(path, text, Step::kNextFile);
  }
  if (context_.per_file_output) platform::ConsolePrintf(" Done.\n");
  uint64_t plain_size = 0;
  uint64_t encrypted_size = 0;
  // Totals move from the plain size to the encrypted size only when both sizes could be read.
  if (TryGetFileSize(path, plain_size) && TryGetFileSize(temp, encrypted_size)) {
    client.AdjustStatisticsToDo(plain_size, encrypted_size);
  }
  // Registering the copy lets the phase's RemoveAll delete it even if no job ever runs for it.
  context_.encrypted.Add(path, temp);
  file_.encrypted_copy = temp;
  HeaderMap& headers = file_.encryption_headers;
  // These headers name the program, the hint if one exists, and the plain file's MD5;
  // SetFileHeaders copies them into each job of the file.
  SetHeader(headers, kEncryptedByMetadata, program, false);
  const std::string hint = WideToUTF8(client.GetClientEncPwdHint());
  if (!hint.empty()) SetHeader(headers, kEncryptedPwdHintMetadata, hint, false);
  SetHeader(headers, kEncryptedOrigMd5Metadata, md5, false);
  return Step::kReady;
}

// Adds the per-file request headers: the encryption headers, a Content-Type, and the modification
// time in ISO and HTTP date forms. When an encrypted copy is sent, the time is read from the plain
// file; folder markers get the current time.
void CUploadJobPreparer::SetFileHeaders(UPLOAD_THREAD_PARMS& job) {
  HeaderMap& headers = job.IO->request_headers;
  for (const auto& [name, value] : file_.encryption_headers) SetHeader(headers, name, value, false);
  const std::string& mime = context_.settings.mime;
  // Under local encryption LocalPath is already the encrypted copy here, so any guessed type comes
  // from that path.
  const std::string type = mime.empty() ? GetMimeType(job.LocalPath) : mime;
  if (!type.empty()) SetHeader(headers, "Content-Type", type, false);
  const std::string& dated = job.PlainPath.empty() ? job.LocalPath : job.PlainPath;
  const boost::posix_time::ptime written = context_.settings.folder_mode
                                               ? boost::posix_time::second_clock::universal_time()
                                               : LastWriteTime(dated);
  SetHeader(headers, "x-amz-meta-corvants-modified-time-iso",
            boost::posix_time::to_iso_string(written), false);
  SetHeader(headers, "x-amz-meta-corvants-modified-time", PTime_2_HTTP_Date(written), false);
}

// Finds the upload already opened for this path, or starts one, resuming an unfinished one only
// when ResumeAllowed, and then hands out the next part. Parts of an upload that is copied instead
// of sent, or skipped for its condition, go out as NoTransfer jobs until the manager reports that
// round done.
CUploadJobPreparer::Step CUploadJobPreparer::PrepareMultipart(UPLOAD_THREAD_PARMS& job) {
  CMultiPartUploadManager& manager = context_.manager;
  std::string upload_id = manager.GetUploadIDFromPath(job.LocalPath);
  // Empty only for the file's first part; later calls find the upload by its path and skip the
  // init.
  if (upload_id.empty()) {
    HttpHandle own;
    upload_id =
        manager.InitNew(context_.client, job.LocalPath, context_.settings.PartSizeBytes(),
                        job.Bucket, job.Key, job.CannedACL, job.Encryption, job.StorageClass,
                        job.Metadata, job.MD5Index, job.DuplicatedFrom, job.Condition, job.Skipped,
                        init_flags_, *job.IO, context_.CommandConnection(own), ResumeAllowed());
    if (upload_id.empty()) {
      const std::string name = GetFailureDescription(job);
      platform::ConsolePrintf("Error initializing upload for file : %S\n",
                              DisplayText(name).c_str());
      PrintS3Error(job.IO->result_data, name, true);
      if (context_.settings.stop_on_error) context_.client.SetAbortFlag(true);
      return Step::kNextFile;
    }
    // Parts are added to the totals once, when the upload is opened.
    context_.client.AddPartsToDo(manager.GetTotalPartsToDo(upload_id));
    // Another command started a continued upload: what ACL it gave it is
    // not known here.
    if (init_flags_.Resumed) file_.acl.origin = job.Acl.origin = JobAcl::Origin::kStartedUnread;
  }
  job.Part.UploadId = upload_id;
  if (manager.IsCopiedNotUploaded(job.Part) || manager.IsSkippedBecauseOfCondition(job.Part)) {
    // Once the one copy or skip round is done, the file is finished.
    if (manager.IsCopiedNotUploadedOneIterationDone(job.Part)) return Step::kNextFile;
    job.NoTransfer = true;
    return Step::kReady;
  }
  // False means every part has been handed out, so Prepare moves the cursor on.
  return manager.GetNextPart(job.Part) ? Step::kReady : Step::kNextFile;
}

// The first call for a cursor position does the per-file work; later calls for the same file only
// copy file_ into the fresh job. The kept data must be read before KeptUploadSettingsOf picks the
// ACL and metadata. The encryption must finish before the paths are swapped and the headers set.
CUploadJobPreparer::Step CUploadJobPreparer::PrepareFile(const std::string& path,
                                                         UPLOAD_THREAD_PARMS& job) {
  std::string key;
  if (!MakeKey(path, key)) return Step::kNextFile;
  FillTemplate(path, key, job);
  // file_state_for_ starts empty, so the very first file always counts as a first job.
  const bool first_job_of_file = file_state_for_ != cursor_;
  if (first_job_of_file) {
    // Reset so nothing of the previous file, such as its kept key or encrypted copy, leaks in.
    file_ = FileState();
    file_state_for_ = cursor_;
    file_.stamp = ReadLocalFileStamp(path);
    const PUT_SETTINGS& s = context_.settings;
    if (s.keep_acl || s.keep_meta) {
      const Step step = ReadKeptData(path, job);
      if (step != Step::kReady) return step;
    }
    file_.upload =
        KeptUploadSettingsOf(s.canned_acl, s.metadata, file_.kept, s.keep_meta, s.keep_acl);
    // kept is true only when the ACL was to be kept and the replaced object was read.
    file_.acl = AclOfFile(file_.upload, s.keep_acl && !file_.kept.Key.empty());
    if (LocalEncryption()) {
      const Step step = Encrypt(path);
      if (step != Step::kReady) return step;
    }
  }
  job.CannedACL = file_.upload.canned_acl;
  job.Metadata = file_.upload.metadata;
  job.Acl = file_.acl;
  job.SourceStamp = file_.stamp;
  if (LocalEncryption()) {
    // The job sends the encrypted copy but reports the plain path.
    job.PlainPath = path;
    job.LocalPath = file_.encrypted_copy;
    job.IO->upload_file_name = path;
  }
  SetFileHeaders(job);
  job.IO->SetAbortFlagPtr(context_.client.GetAbortFlag());
  job.Part.Clear();
  // Cleared per job, so LastInitFlags tells only what this job's init found; InitNew fills it.
  init_flags_.Clear();
  if (!Multipart()) return Step::kReady;
  return PrepareMultipart(job);
}
