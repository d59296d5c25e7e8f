/*
 * Keeps each multipart upload of a command in a map from upload id to its part table, with a
 * second map from local path to id. One recursive mutex guards both maps; the methods that read or
 * change them take it, while the Find overloads and VerifyCompletedObject take none and rely on
 * their caller holding it. After StoreUpload, parts flow through GetNextPart, which delegates to
 * TakeNextPart, and then through CommitPart or UndoPart until AreAllPartsDone.
 * CompleteMultiPartUpload then sends the completion and checks the ETag it names against the one
 * the parts make. Pseudo uploads carry the Copied or Skipped flag instead of parts.
 */
#include "upload/multipart_upload_manager.hpp"

#include "foundation/etag_identity.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/copy_source_read.hpp"
#include "s3client/trace_log.hpp"
#include "s3client/transport_io.hpp"
#include "upload/multipart_parts.hpp"
#include "upload/upload_file_open.hpp"

using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

// The completion's reply named no ETag, so the object is read to check it;
// that read failing leaves the upload completed all the same.
constexpr const char* kUncheckedCompletion =
    "The upload was completed, but the HEAD request that checks the object after it failed.";
// None found: the upload may have been stored and deleted since, or never
// stored in spite of the reply.
constexpr const char* kCompletedObjectGone =
    "The service's reply to the completion named no ETag, and the HEAD request that checks the "
    "object after it found none under the key: whether the upload was stored is not known.";
constexpr int32_t kStatusNotFound = 404;

// The ETag a completion's reply names is the MD5 of the file's bytes.
bool NamesFileMD5(const std::string& etag, const std::function<std::string()>& file_md5) {
  // Short-circuits: file_md5 is called, and the file possibly read, only when the ETag is a plain
  // MD5 and a function was given.
  return IsPlainMd5ETag(etag) && file_md5 && SameETag(etag, file_md5());
}

}  // namespace

MULTIPART_UPLOAD_INFO* CMultiPartUploadManager::Find(const std::string& upload_id) {
  const auto found = uploads_.find(upload_id);
  return found == uploads_.end() ? nullptr : &found->second;
}

const MULTIPART_UPLOAD_INFO* CMultiPartUploadManager::Find(const std::string& upload_id) const {
  const auto found = uploads_.find(upload_id);
  return found == uploads_.end() ? nullptr : &found->second;
}

void CMultiPartUploadManager::StoreUpload(const std::string& upload_id,
                                          const std::string& local_path,
                                          MULTIPART_UPLOAD_INFO info) {
  Guard guard(lock_);
  // An id stored twice replaces its table, and a path stored again maps to the newer id; the older
  // id's table stays in uploads_.
  uploads_[upload_id] = std::move(info);
  ids_by_path_[local_path] = upload_id;
}

std::string CMultiPartUploadManager::GetUploadIDFromPath(const std::string& local_path) const {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::GetUploadIDFromPath(283)");
  const auto found = ids_by_path_.find(local_path);
  return found == ids_by_path_.end() ? std::string() : found->second;
}

bool CMultiPartUploadManager::GetNextPart(UPLOAD_PART_REQUEST& part) {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::GetNextPart(296)");
  MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  return info != nullptr && TakeNextPart(*info, part);
}

namespace {

// Part numbers are 1-based: 0, or a number past the table's size, yields null and makes the caller
// return false.
UPLOAD_PART* PartOf(MULTIPART_UPLOAD_INFO& info, uint32_t number) {
  if (number == 0 || number > info.Parts.size()) return nullptr;
  return &info.Parts[number - 1];
}

}  // namespace

bool CMultiPartUploadManager::CommitPart(const UPLOAD_PART_REQUEST& part) {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::CommitPart(344)");
  MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  UPLOAD_PART* entry = info == nullptr ? nullptr : PartOf(*info, part.PartNumber);
  if (entry == nullptr) return false;
  entry->ETag = part.ETag;
  // Records the ETag the part's upload returned; MultipartETagOfParts later needs it to be a plain
  // MD5.
  entry->State = kPartDone;
  return true;
}

bool CMultiPartUploadManager::UndoPart(const UPLOAD_PART_REQUEST& part) {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::UndoPart(362)");
  MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  UPLOAD_PART* entry = info == nullptr ? nullptr : PartOf(*info, part.PartNumber);
  if (entry == nullptr) return false;
  // Clearing the ETag and returning the part to to-do makes NextToDo hand it out again as an
  // ordinary upload, even a part that had been found on S3.
  entry->ETag.clear();
  entry->State = kPartToDo;
  return true;
}

uint32_t CMultiPartUploadManager::CheckPartsDone(const UPLOAD_PART_REQUEST& part) const {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::CheckPartsDone(395)");
  const MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  if (info == nullptr) return 0;
  uint32_t done = 0;
  for (const UPLOAD_PART& entry : info->Parts) done += entry.State == kPartDone ? 1 : 0;
  return done;
}

bool CMultiPartUploadManager::AreAllPartsDone(const UPLOAD_PART_REQUEST& part) const {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::AreAllPartsDone(381)");
  const MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  // CheckPartsDone takes the mutex again here, which is why it is recursive. A known upload with
  // no parts counts as all done, since 0 equals 0.
  return info != nullptr && CheckPartsDone(part) == info->Parts.size();
}

uint32_t CMultiPartUploadManager::GetTotalPartsToDo(const std::string& upload_id) const {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::GetTotalPartsToDo(414)");
  const MULTIPART_UPLOAD_INFO* info = Find(upload_id);
  // The size of the table, not the number of parts still to do.
  return info == nullptr ? 0 : static_cast<uint32_t>(info->Parts.size());
}

CompletionMade CMultiPartUploadManager::CompleteMultiPartUpload(
    AWS& client, const UPLOAD_PART_REQUEST& part, AWS_IO& request, HttpHandle* holder,
    std::optional<AWS_S3_Object>* checked, const std::function<std::string()>& file_md5) {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::CompleteMultiPartUpload(427)");
  const MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  if (info == nullptr) return CompletionMade::kNo;
  // The lock stays held across the completion request and any HEAD that follows it.
  client.CompleteMultipartUpload(info->Bucket, info->Key, part.UploadId, info->Parts, request,
                                 holder);
  if (request.RequestFailure()) {
    // A success reply that could not be read, or none at all, does not say
    // whether the service completed the upload.
    return request.MayHaveBeenCarriedOut() ? CompletionMade::kMaybe : CompletionMade::kNo;
  }
  // Empty when any part's ETag is not a plain MD5.
  const std::string expected = MultipartETagOfParts(info->Parts);
  if (request.response_etag.empty()) {
    return VerifyCompletedObject(client, *info, expected, request, holder, checked);
  }
  if (SameETag(request.response_etag, expected)) return CompletionMade::kYes;
  if (NamesFileMD5(request.response_etag, file_md5)) {
    LogMessage(
        "The service names the MD5 of the file's bytes as the ETag of the completed "
        "upload, not the ETag of its parts.",
        kLogLevelProgress);
    return CompletionMade::kYes;
  }
  // Neither ETag matched, but the service did complete the upload, so kYes is returned. The
  // mismatch reaches the caller only through the transport error set here.
  request.result_data.ForgetReply();
  request.result_data.transport_error = true;
  request.result_data.transport_error_text = "MD5 mismatch";
  return CompletionMade::kYes;
}

std::string CMultiPartUploadManager::WholeFileMD5(const std::string& upload_id,
                                                  const std::string& local_path) {
  Guard guard(lock_);
  MULTIPART_UPLOAD_INFO* info = Find(upload_id);
  // An unknown upload has the MD5 read on each call, with nothing kept.
  if (info == nullptr) return FileMD5(local_path);
  // An unreadable file leaves FileMD5 empty, so a later call reads the file again.
  if (info->FileMD5.empty()) info->FileMD5 = FileMD5(local_path);
  return info->FileMD5;
}

namespace {

std::string DescribeObject(const AWS_S3_Object& object) {
  return "ETag '" + object.ETag + "', " + std::to_string(object.Size) + " bytes";
}

}  // namespace

CompletionMade CMultiPartUploadManager::VerifyCompletedObject(
    AWS& client, const MULTIPART_UPLOAD_INFO& info, const std::string& expected_etag,
    AWS_IO& request, HttpHandle* holder, std::optional<AWS_S3_Object>* checked) {
  AWS_RESULT_DATA& result = request.result_data;
  // The check belongs to the completion: Esc gives it the completion's grace.
  const AWS_S3_Object object = client.HeadObject(info.Bucket, info.Key, "", nullptr, result, holder,
                                                 request.GetCancelGraceMs());
  if (result.RequestFailure()) {
    // None under the key: another client took the object away after the
    // completion made it.
    const bool gone = result.AnsweredWith(kStatusNotFound);
    // key_just_made is set for both outcomes, since the completion request itself succeeded before
    // the HEAD.
    result.extra_info = gone ? kCompletedObjectGone : kUncheckedCompletion;
    result.key_just_made = true;
    return gone ? CompletionMade::kGone : CompletionMade::kUnchecked;
  }
  // A negative FileSize never matches. An empty expected ETag (a part ETag that was not an MD5)
  // leaves the size as the only check.
  const bool size_matches =
      info.FileSize >= 0 && object.Size == static_cast<uint64_t>(info.FileSize);
  if (size_matches && (expected_etag.empty() || SameETag(object.ETag, expected_etag))) {
    // The object's ETag becomes the response ETag, so the caller sees one just as if the
    // completion had named it.
    request.response_etag = object.ETag;
    if (checked != nullptr) *checked = object;
    return CompletionMade::kYes;
  }
  result.SetInternalError(
      kInternalErrorInternal,
      "The service completed the upload without naming the object's ETag, and the object under "
      "the key is not the one the parts make (" +
          DescribeObject(object) + " instead of ETag '" + expected_etag + "', " +
          std::to_string(info.FileSize) + " bytes).");
  // Another object took the key after the completion: what this upload made
  // is not what the key holds.
  return CompletionMade::kOtherObject;
}

void CMultiPartUploadManager::SetPartUploadError(const UPLOAD_PART_REQUEST& part, bool error) {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::SetPartUploadError(439)");
  MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  // An unknown id is ignored. Setting true makes TakeNextPart hand out nothing more for this
  // upload.
  if (info != nullptr) info->PartError = error;
}

bool CMultiPartUploadManager::IsPartUploadError(const UPLOAD_PART_REQUEST& part) const {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::IsPartUploadError(450)");
  const MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  return info != nullptr && info->PartError;
}

bool CMultiPartUploadManager::IsCopiedNotUploaded(const UPLOAD_PART_REQUEST& part) const {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::IsCopiedNotUploaded(463)");
  const MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  return info != nullptr && info->Copied;
}

bool CMultiPartUploadManager::IsSkippedBecauseOfCondition(const UPLOAD_PART_REQUEST& part) const {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::IsSkippedBecauseOfCondition(476)");
  const MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  return info != nullptr && info->Skipped;
}

bool CMultiPartUploadManager::IsCopiedNotUploadedOneIterationDone(const UPLOAD_PART_REQUEST& part) {
  Guard guard(lock_);
  CFunctionTrace trace("CMultiPartUploadManager::IsCopiedNotUploadedOneIterationDone(489)");
  MULTIPART_UPLOAD_INFO* info = Find(part.UploadId);
  if (info == nullptr) return false;
  // The first call for a known upload sets the flag and returns false, and every later call
  // returns true. An unknown id always returns false.
  if (info->CopiedPassDone) return true;
  info->CopiedPassDone = true;
  return false;
}
