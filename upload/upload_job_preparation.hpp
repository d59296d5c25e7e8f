#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/s3_object.hpp"
#include "upload/kept_metadata.hpp"
#include "upload/multipart_upload_info.hpp"
#include "upload/upload_phase.hpp"
#include "upload/upload_thread_parms.hpp"

// Prepares the next job of a put for a free slot: the key, the settings of
// the run, the kept metadata and ACL (-keep), the local encryption (-le),
// the per-file headers and, for multipart uploads, the upload and its next
// part. A multipart file stays under the cursor until its last part has
// been handed out; what is read or made once per file (kept data, the
// encrypted copy) serves all its parts.
class CUploadJobPreparer {
 public:
  explicit CUploadJobPreparer(UploadPhaseContext& context) : context_(context) {}

  // Fills the job for the next file or part; false when no job can start
  // now (every file handed out, Esc, or the encryption program did not start).
  bool Prepare(UPLOAD_THREAD_PARMS& job);
  // What setting up the multipart upload of the last prepared job found.
  const MULTIPART_INIT_FLAGS& LastInitFlags() const { return init_flags_; }
  // True when files were left without a job (Esc, stop on error).
  bool FilesLeft() const { return cursor_ < context_.files.size(); }

 private:
  enum class Step { kReady, kNextFile, kStopFilling };

  // What is read once per file and copied into each of its jobs.
  struct FileState {
    AWS_S3_Object kept;
    KeptUploadSettings upload;  // the ACL and metadata the file's object is made with
    JobAcl acl;                 // that ACL, and the one put back after
    HeaderMap encryption_headers;
    std::string encrypted_copy;
    LocalFileStamp stamp;
  };

  Step PrepareFile(const std::string& path, UPLOAD_THREAD_PARMS& job);
  bool MakeKey(const std::string& path, std::string& key) const;
  void FillTemplate(const std::string& path, const std::string& key, UPLOAD_THREAD_PARMS& job);
  Step ReadKeptData(const std::string& path, UPLOAD_THREAD_PARMS& job);
  Step Encrypt(const std::string& path);
  Step RecordFileError(const std::string& path, const std::string& text, Step step);
  void SetFileHeaders(UPLOAD_THREAD_PARMS& job);
  Step PrepareMultipart(UPLOAD_THREAD_PARMS& job);
  bool Multipart() const;
  bool LocalEncryption() const;
  bool ResumeAllowed() const;

  UploadPhaseContext& context_;
  size_t cursor_ = 0;
  std::optional<size_t> file_state_for_;  // the cursor position file_ belongs to
  FileState file_;
  MULTIPART_INIT_FLAGS init_flags_;
};
