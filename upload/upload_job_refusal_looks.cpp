// The completer's reads of the key after a request on the checked upload
// failed: whether the upload is still what the key holds is what one HEAD
// shows, whatever refused what.
#include "s3client/aws_client.hpp"
#include "s3client/copy_source_read.hpp"
#include "upload/stamp_refusal.hpp"
#include "upload/upload_job_completion.hpp"

namespace {

std::string ObjectOf(const UPLOAD_THREAD_PARMS& job) {
  return job.Bucket + "/" + job.Key;
}

}  // namespace

CUploadJobCompleter::AfterCopy CUploadJobCompleter::JudgeStampCopy(
    UPLOAD_THREAD_PARMS& job, const std::string& stamp, const ObjectExpectation& uploaded,
    const CopySourceRead& read, const std::string& parts_etag, HttpHandle* connection,
    AWS_S3_Object& copy) {
  AWS_RESULT_DATA& result = job.IO->result_data;
  // Another writer's object took the key before the copy: it was not copied
  // (the service refused it), or the copy says that it took that object.
  if (result.other_object) {
    ReportRecalculationError(job, result, CopyMade::kOtherObject, copy);
    return AfterCopy::kFileError;
  }
  // Refused for its condition, and the look after that showed the checked
  // upload: the copy was not made, and the object keeps its ETag of parts.
  if (StampCopyRefused(result)) {
    Warn(StampRefusalWarning(context_.client.GetEndPoint(), job.Bucket, job.Key, parts_etag, result,
                             context_.stamp_refusals.Note(job.Acl.origin, result)));
    NoteStampCopyRefused(job.Acl);
    result.Reset();
    return AfterCopy::kStored;
  }
  // Refused, and the object could not be read after: nothing more is sent.
  if (result.refused_unread) {
    ReportRecalculationError(job, result, CopyMade::kUnread, AWS_S3_Object());
    return AfterCopy::kFileError;
  }
  // A failure that may have left the copy made, and any answer of an error
  // that no look has judged: what the key holds now decides.
  const bool refused = result.AnsweredWithError() && !result.refused_unchanged;
  if (!result.RequestFailure()) return AfterCopy::kCopyMade;
  if (refused || result.MayHaveBeenCarriedOut()) {
    return JudgeStampCopyLook(job, stamp, uploaded, read, connection, copy);
  }
  ReportRecalculationError(job, result, CopyMade::kNo, AWS_S3_Object());
  return AfterCopy::kFileError;
}

bool CUploadJobCompleter::StoredAfterUnreadStartAcl(UPLOAD_THREAD_PARMS& job,
                                                    const ObjectExpectation& uploaded,
                                                    HttpHandle* connection) {
  AWS_RESULT_DATA& result = job.IO->result_data;
  const StoredUploadLook look = LookAtStoredUpload(context_.client, job.Bucket, job.Key, uploaded,
                                                   "", CopySourceRead(), connection);
  if (look.shows != KeyShows::kUpload) {
    ReportLookFailure(job, result, "The read of the ACL of " + ObjectOf(job), look, uploaded, "");
    return false;
  }
  Warn(StartAclUnreadWarning(job.Bucket, job.Key, look.object.ETag, result));
  result.Reset();
  return true;
}

CUploadJobCompleter::AfterCopy CUploadJobCompleter::JudgeStampCopyLook(
    UPLOAD_THREAD_PARMS& job, const std::string& stamp, const ObjectExpectation& uploaded,
    const CopySourceRead& read, HttpHandle* connection, AWS_S3_Object& copy) {
  AWS_RESULT_DATA& result = job.IO->result_data;
  // Answered with an error, the copy was refused; else its outcome was not
  // told (no reply, or one that could not be read).
  const bool refused = result.AnsweredWithError();
  const StoredUploadLook look =
      LookAtStoredUpload(context_.client, job.Bucket, job.Key, uploaded, stamp, read, connection);
  switch (look.shows) {
    case KeyShows::kCopyMade:
      result.Reset();
      copy = look.object;
      return AfterCopy::kCopyMade;
    case KeyShows::kUpload:
      if (!refused) {
        ReportRecalculationError(job, result, CopyMade::kNo, AWS_S3_Object());
        return AfterCopy::kFileError;
      }
      break;
    case KeyShows::kUnread:
      if (!refused) {
        ReportRecalculationError(job, result, CopyMade::kMaybe, AWS_S3_Object());
        return AfterCopy::kFileError;
      }
      [[fallthrough]];
    case KeyShows::kOther:
    case KeyShows::kNothing:
      ReportLookFailure(job, result, "The copy of " + ObjectOf(job) + " onto itself", look,
                        uploaded, stamp);
      return AfterCopy::kFileError;
  }
  // As after a refusal as not implemented: the object keeps its ETag of
  // parts, and what is kept is put on it as after any copy.
  Warn(StampRefusalWarning(context_.client.GetEndPoint(), job.Bucket, job.Key, look.object.ETag,
                           result, context_.stamp_refusals.Note(job.Acl.origin, result)));
  NoteStampCopyRefused(job.Acl);
  result.Reset();
  return AfterCopy::kStored;
}

void CUploadJobCompleter::ReportLookFailure(UPLOAD_THREAD_PARMS& job,
                                            const AWS_RESULT_DATA& refusal,
                                            const std::string& failed, const StoredUploadLook& look,
                                            const ObjectExpectation& uploaded,
                                            const std::string& stamp) {
  AWS_RESULT_DATA result = refusal;
  // The key was just made: a 404 there is no mistyped key.
  result.key_just_made = true;
  CopyMade made = CopyMade::kUnread;
  AWS_S3_Object rewritten;
  std::string text = StoredUploadLookText(failed, ObjectOf(job), look, uploaded);
  if (look.shows == KeyShows::kNothing) made = CopyMade::kGone;
  if (look.shows == KeyShows::kOther) made = CopyMade::kOtherObject;
  // Carrying this put's stamp, it is another writer's object that the
  // refused copy rewrote all the same (no stamp: no copy was sent).
  const std::string stamped =
      look.shows == KeyShows::kOther && !stamp.empty()
          ? StampedOtherObjectText(job.Bucket, job.Key, look.object, stamp, uploaded)
          : std::string();
  if (!stamped.empty()) {
    text = stamped;
    rewritten = look.object;
  }
  result.AppendExtraInfo(text);
  ReportRecalculationError(job, result, made, rewritten);
}
