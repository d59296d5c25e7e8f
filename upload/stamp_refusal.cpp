/*
 * Decides how a put reacts when the service refuses its stamping copy of an object onto itself,
 * and words the warnings about it. StampCopyRefusals keeps, across the put's own objects (origin
 * kCommand or kKept), whether refusals have stopped further copies: Note is called on each
 * refusal, NoteMade on each copy made, and Skips before each copy. StampCopyRefused judges one
 * copy's result, NoteStampCopyRefused adjusts a job's ACL state after such a refusal, and the two
 * warning builders name the object and the reply.
 */
#include "upload/stamp_refusal.hpp"

#include "s3client/not_implemented_refusal.hpp"

namespace {

constexpr int32_t kStatusPreconditionFailed = 412;

bool OwnStart(JobAcl::Origin origin) {
  // Any other origin never sets, skips or resets the put's refusal state.
  return origin == JobAcl::Origin::kCommand || origin == JobAcl::Origin::kKept;
}

// A refusal that is the service's rule for a copy onto itself: it does not
// carry such copies out, or it refuses the condition over the unchanged
// object.
bool RuleRefusal(const AWS_RESULT_DATA& result) {
  // A 412 counts as the service's rule only together with refused_unchanged.
  return RefusedAsNotImplemented(result) ||
         (result.AnsweredWith(kStatusPreconditionFailed) && result.refused_unchanged);
}

// The reply as the line names it: its status and the service's error code.
std::string ReplyNamed(const AWS_RESULT_DATA& result) {
  const std::string status = std::to_string(result.status_code);
  // Example: status 403 with error code AccessDenied gives "403 AccessDenied"; with no error code,
  // "403".
  return result.s3_error_code.empty() ? status : status + " " + result.s3_error_code;
}

}  // namespace

bool StampCopyRefused(const AWS_RESULT_DATA& result) {
  // Refused only when no other object was found and nothing says the copy may have been carried
  // out.
  return result.refused_unchanged && !result.other_object && !result.MayHaveBeenCarriedOut();
}

void NoteStampCopyRefused(JobAcl& acl) {
  // Jobs of any other origin keep their ACL state unchanged.
  if (acl.origin != JobAcl::Origin::kStartedUpload) return;
  acl.held = JobAcl::Held::kStartAcl;
  acl.put_back.clear();
  acl.refusal.clear();
}

bool StampCopyRefusals::Skips(JobAcl::Origin origin) const {
  return own_starts_refused_ && OwnStart(origin);
}

bool StampCopyRefusals::Note(JobAcl::Origin origin, const AWS_RESULT_DATA& result) {
  // Once own starts are refused, or for a foreign origin, nothing is noted, so true comes back at
  // most once per put.
  if (own_starts_refused_ || !OwnStart(origin)) return false;
  if (!RuleRefusal(result)) {
    // Results that are not refusals by the service leave last_refusal_ as it was and stop nothing.
    if (!result.RefusedByService()) return false;
    const std::string refusal = ReplyNamed(result);
    const bool repeated = refusal == last_refusal_;
    last_refusal_ = refusal;
    // Example: a first 403 AccessDenied is stored and gives false; the next own copy meeting 403
    // AccessDenied gives true. A 403, then a 429, then a 429 stops on the third.
    if (!repeated) return false;
  }
  own_starts_refused_ = true;
  return true;
}

void StampCopyRefusals::NoteMade(JobAcl::Origin origin) {
  // A copy made breaks the run, so only refusals in a row count.
  if (OwnStart(origin)) last_refusal_.clear();
}

std::string StampRefusalWarning(const std::string& endpoint, const std::string& bucket,
                                const std::string& key, const std::string& parts_etag,
                                const AWS_RESULT_DATA& result, bool none_further) {
  const std::string object = bucket + "/" + key;
  // The rule's refusal is worded as the service's, any other only by its reply.
  const std::string refused = RuleRefusal(result)
                                  ? "The service at " + endpoint + " does not copy " + object +
                                        " onto itself (it answered " + ReplyNamed(result) + ")"
                                  : "The copy of " + object + " onto itself was answered " +
                                        ReplyNamed(result) + " and not made";
  return "WARNING - " + refused +
         ", so its ETag was not re-hashed: it is stored whole and keeps the ETag of its parts '" +
         parts_etag + "'." +
         (none_further ? " No further file of this put is copied onto itself." : "");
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
