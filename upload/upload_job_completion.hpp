#pragma once
#include <functional>
#include <optional>

#include "s3client/acl_put_back.hpp"
#include "s3client/s3_object.hpp"
#include "upload/multipart_upload_manager.hpp"
#include "upload/recalculation_stamp.hpp"
#include "upload/upload_phase.hpp"
#include "upload/upload_thread_parms.hpp"

// Completes one ended job of a put on the main thread: reports the file or
// part, keeps the multipart bookkeeping, completes a multipart upload when
// its last part is in (a file counts as uploaded only after a successful
// completion request), has S3 recalculate the MD5 of the completed object,
// removes the temporary encrypted copy, puts back a kept ACL that could not
// go with the upload and deletes the local file for -move.
class CUploadJobCompleter {
 public:
  explicit CUploadJobCompleter(UploadPhaseContext& context) : context_(context) {}

  void Complete(UPLOAD_THREAD_PARMS& job);

 private:
  struct Outcome {
    bool file_done = false;
    bool success = false;
  };
  // Whether a copy of the object onto itself was made; kOtherObject: the
  // key holds another object than the upload made; kUnread: the copy was
  // refused for its condition and the object could not be read after, so
  // that what the key holds is not known.
  enum class CopyMade { kYes, kNo, kMaybe, kOtherObject, kUnread };
  // What the object showed after a copy whose reply told nothing (kMaybe
  // when it could not be read), and the copy's record when it was made.
  struct CopyReadBack {
    CopyMade made = CopyMade::kMaybe;
    AWS_S3_Object copy;
  };

  void CompletePartFailure(UPLOAD_THREAD_PARMS& job);
  void CompletePartSuccess(UPLOAD_THREAD_PARMS& job, Outcome& outcome);
  void PrintFileFinished(const UPLOAD_THREAD_PARMS& job, bool skipped, bool copied);
  bool CompleteUpload(UPLOAD_THREAD_PARMS& job);
  static void NoteCompletion(JobAcl& acl, CompletionMade made);
  static std::string CompletionStopText(CompletionMade made);
  // completed_etag: the ETag the completion gave the object; checked: the
  // object's HEAD when the completion was checked on it.
  bool RecalculateMD5(UPLOAD_THREAD_PARMS& job, const std::string& completed_etag,
                      const std::optional<AWS_S3_Object>& checked, HttpHandle* connection,
                      bool& recalculated, std::string& etag);
  // The ACL headers the copies of the job's object onto itself send (none
  // for a service whose copies take no ACL).
  const HeaderMap* CopyAclOf(const UPLOAD_THREAD_PARMS& job) const;
  // The job's file's MD5, read at most once per file however often it is
  // asked for: the upload keeps the one made before its start, where one was.
  std::function<std::string()> OnceFileMD5(const UPLOAD_THREAD_PARMS& job) const;
  // False, with the failure in the result, when it could not be read.
  bool ReadStartedUploadAcl(UPLOAD_THREAD_PARMS& job, HttpHandle* connection,
                            AWS_RESULT_DATA& result);
  bool ReadUploadedObject(UPLOAD_THREAD_PARMS& job, const ObjectExpectation& uploaded,
                          const std::optional<AWS_S3_Object>& checked, HttpHandle* connection,
                          AWS_S3_Object& current);
  CopyReadBack StampedCopyReadBack(const UPLOAD_THREAD_PARMS& job, const std::string& stamp,
                                   const ObjectExpectation& uploaded, HttpHandle* connection);
  static void NoteCopyOutcome(JobAcl& acl, CopyMade made);
  // After a copy whose ETag is not the file's MD5: takes the stamp (of that
  // value) off again and says why, once per service for one that keeps ETags
  // of parts; when it may still be on, says so and how to take it off. False
  // when the object is left holding less than it should (the file's error).
  // uploaded: the object the upload made (its size and ETag of parts). A
  // read-back that finds another writer's object under the key stops the
  // job: no copy, no ACL put back, the file's error.
  bool TakeStampOff(UPLOAD_THREAD_PARMS& job, const std::string& copied_etag,
                    const std::string& stamp, const ObjectExpectation& uploaded,
                    HttpHandle* connection);
  // made: what came of the stamping copy; copy: its record when it was made.
  void ReportRecalculationError(UPLOAD_THREAD_PARMS& job, AWS_RESULT_DATA result, CopyMade made,
                                const AWS_S3_Object& copy);
  void CompleteSingle(UPLOAD_THREAD_PARMS& job, Outcome& outcome);
  void RemoveEncryptedCopy(const UPLOAD_THREAD_PARMS& job);
  bool PutBackKeptAcl(UPLOAD_THREAD_PARMS& job);
  static std::string PutBackStopText(JobAcl::Held held);
  void Warn(const std::string& text);
  void MoveFile(const UPLOAD_THREAD_PARMS& job);
  bool Multipart() const;

  UploadPhaseContext& context_;
};
