#pragma once
#include <functional>
#include <optional>

#include "s3client/acl_put_back.hpp"
#include "s3client/s3_object.hpp"
#include "upload/multipart_upload_manager.hpp"
#include "upload/recalculation_stamp.hpp"
#include "upload/stored_upload_look.hpp"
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
  // key holds another object than the upload made; kGone: it holds none;
  // kUnread: the copy (or a request before it) was refused and the object
  // could not be read after, so that what the key holds is not known.
  enum class CopyMade { kYes, kNo, kMaybe, kOtherObject, kGone, kUnread };
  // What came of the stamping copy: the upload stored whole without it
  // (the file counts), the copy made (the put goes on from it), or the
  // file's error, reported.
  enum class AfterCopy { kStored, kCopyMade, kFileError };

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
  // After the read of a continued upload's ACL was answered with an error
  // (the result): one HEAD decides whether the upload is stored.
  bool StoredAfterUnreadStartAcl(UPLOAD_THREAD_PARMS& job, const ObjectExpectation& uploaded,
                                 HttpHandle* connection);
  // After the stamping copy (which carried `stamp`; its result the job's):
  // every failure ends in one read of the key, the look after a 412 or a
  // HEAD of its own, none where the copy went through. `copy` is the copy's
  // record, for kCopyMade the one made. read: what a copy of the upload can
  // show; parts_etag: the ETag the upload was checked with.
  AfterCopy JudgeStampCopy(UPLOAD_THREAD_PARMS& job, const std::string& stamp,
                           const ObjectExpectation& uploaded, const CopySourceRead& read,
                           const std::string& parts_etag, HttpHandle* connection,
                           AWS_S3_Object& copy);
  // The same by a HEAD of its own, after an answer with an error that no
  // look has judged yet or a failure that may have left the copy made.
  AfterCopy JudgeStampCopyLook(UPLOAD_THREAD_PARMS& job, const std::string& stamp,
                               const ObjectExpectation& uploaded, const CopySourceRead& read,
                               HttpHandle* connection, AWS_S3_Object& copy);
  // The file's error after a look that did not show the upload: `refusal`
  // is the refused request's result, `failed` names that request.
  void ReportLookFailure(UPLOAD_THREAD_PARMS& job, const AWS_RESULT_DATA& refusal,
                         const std::string& failed, const StoredUploadLook& look,
                         const ObjectExpectation& uploaded, const std::string& stamp);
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
