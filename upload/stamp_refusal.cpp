#include "upload/stamp_refusal.hpp"

#include "s3client/not_implemented_refusal.hpp"

namespace {

bool OwnStart(JobAcl::Origin origin) {
  return origin == JobAcl::Origin::kCommand || origin == JobAcl::Origin::kKept;
}

// The reply as the line names it: its status and the service's error code.
std::string ReplyNamed(const AWS_RESULT_DATA& result) {
  const std::string status = std::to_string(result.status_code);
  return result.s3_error_code.empty() ? status : status + " " + result.s3_error_code;
}

}  // namespace

bool StampCopyRefused(const AWS_RESULT_DATA& result) {
  if (RefusedAsNotImplemented(result)) return true;
  return result.refused_unchanged && !result.other_object && !result.MayHaveBeenCarriedOut();
}

void NoteStampCopyRefused(JobAcl& acl) {
  if (acl.origin != JobAcl::Origin::kStartedUpload) return;
  acl.held = JobAcl::Held::kStartAcl;
  acl.put_back.clear();
  acl.refusal.clear();
}

bool StampCopyRefusals::Skips(JobAcl::Origin origin) const {
  return own_starts_refused_ && OwnStart(origin);
}

bool StampCopyRefusals::Note(JobAcl::Origin origin) {
  if (own_starts_refused_ || !OwnStart(origin)) return false;
  own_starts_refused_ = true;
  return true;
}

std::string StampRefusalWarning(const std::string& endpoint, const std::string& bucket,
                                const std::string& key, const std::string& parts_etag,
                                const AWS_RESULT_DATA& result, bool none_further) {
  return "WARNING - The service at " + endpoint + " does not copy " + bucket + "/" + key +
         " onto itself (it answered " + ReplyNamed(result) +
         "), so its ETag was not re-hashed: it is stored whole and keeps the ETag of its parts '" +
         parts_etag + "'." +
         (none_further ? " No further file of this put is copied onto itself." : "");
}

bool StartAclReadRefused(const AWS_RESULT_DATA& result) {
  return result.status_code >= 400 && !result.IsTransportError() && !result.HasInternalError();
}

std::string StartAclUnreadWarning(const std::string& bucket, const std::string& key,
                                  const std::string& parts_etag, const AWS_RESULT_DATA& result) {
  return "WARNING - The ACL of " + bucket + "/" + key +
         " could not be read (the service answered " + ReplyNamed(result) +
         "), so it was not copied onto itself, which would have taken off the ACL its upload's "
         "start gave it: its ETag was not re-hashed: it is stored whole and keeps the ETag of its "
         "parts '" +
         parts_etag + "'.";
}
