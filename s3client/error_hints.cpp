#include "s3client/error_hints.hpp"

#include "s3client/not_implemented_refusal.hpp"
#include "s3client/result_data.hpp"

namespace {

constexpr const char* kNoCredentials =
    "No S3 credentials are loaded: save them using command 'saveauth' or load saved ones "
    "using command 'loadauth'";
constexpr const char* kSetCredentials =
    "set / load the correct Access Key ID and Secret Access Key using commands 'saveauth' or "
    "'loadauth'";

// A reply without a body names no reason: a 403 to a HEAD comes as well for
// a wrong key ID or secret as for an object the account may not read. A
// HEAD's 400 is no sign of wrong credentials (those get a 403): RGW answers
// so a key it cannot take (not UTF-8).
std::string BodilessRefusalHint(const AWS_RESULT_DATA& result) {
  if (result.status_code == 403 && !result.acl_under_former_owner) {
    return std::string("Access denied or the credentials are wrong: ") + kSetCredentials;
  }
  if (result.status_code == 400 && !result.object_head) {
    return std::string("The reply gives no reason; if the credentials are wrong: ") +
           kSetCredentials;
  }
  return std::string();
}

// A HEAD's 404 stands for NoSuchKey and NoSuchBucket alike.
std::string MissingObjectHint(const AWS_RESULT_DATA& result) {
  if (result.status_code != 404 || !result.object_head || result.key_just_made) {
    return std::string();
  }
  return "No object has this key (keys are case-sensitive), or its bucket does not exist: ls of "
         "its folder lists the keys, ls at the top (the prompt /) the buckets";
}

// The bucket the reply names is the one missing, except after a copy
// between two buckets: the service names one of them whichever is missing,
// so both are named.
std::string NoBucketHint(const AWS_RESULT_DATA& result) {
  const std::string where = "ls at the top (the prompt /) lists the buckets";
  const std::string& source = result.copy_source_bucket;
  if (!source.empty() && source != result.bucket) {
    return "The service found one of the copy's buckets missing, " + source + " (its source) or " +
           result.bucket + " (its destination): " + where;
  }
  if (result.s3_error_bucket.empty()) return "No bucket has this name: " + where;
  return "The service found no bucket named " + result.s3_error_bucket + ": " + where;
}

// A copy refused as not implemented: the service does not carry out that
// copy, whatever the request asked. Said whatever the reply's body.
std::string CopyRefusalHint(const AWS_RESULT_DATA& result) {
  if (!RefusedAsNotImplemented(result) || result.copy_source_bucket.empty()) return std::string();
  return "The service does not carry out this copy (some services refuse every copy of an "
         "encrypted object, for example): the refusal is the service's, not a fault of the "
         "command";
}

std::string CodeHint(const AWS_RESULT_DATA& result) {
  const std::string& code = result.s3_error_code;
  if (code == "SignatureDoesNotMatch") {
    return "Set / load the correct Secret Access Key using commands 'saveauth' or 'loadauth'";
  }
  if (code == "AccessDenied" && !result.sent_without_credentials &&
      !result.acl_under_former_owner) {
    return "The account of the loaded credentials may not do this: the owner of the bucket or "
           "object can allow it, or set / load other credentials using commands 'saveauth' or "
           "'loadauth'";
  }
  if (code == "InvalidBucketName") {
    return "A bucket name is 3 to 63 characters: lower-case letters, digits, dots and hyphens, "
           "beginning and ending with a letter or digit";
  }
  if (code == "BucketAlreadyExists") {
    return "Another account holds this name, and bucket names are shared by every account of "
           "the service: choose another one";
  }
  if (code == "NoSuchBucket") return NoBucketHint(result);
  if (code == "NoSuchKey" && !result.key_just_made) {
    return "No object has this key (keys are case-sensitive): ls of its folder lists the keys";
  }
  return std::string();
}

}  // namespace

std::vector<std::string> ErrorReplyHints(const AWS_RESULT_DATA& result) {
  std::vector<std::string> hints;
  const bool bodiless = result.s3_error_code.empty() && result.empty_error_reply;
  const std::string hint = bodiless ? MissingObjectHint(result) : CodeHint(result);
  if (!hint.empty()) hints.push_back(hint);
  const std::string copy_refusal = CopyRefusalHint(result);
  if (!copy_refusal.empty()) hints.push_back(copy_refusal);
  if (result.sent_without_credentials) {
    hints.push_back(kNoCredentials);
  } else if (bodiless) {
    const std::string refusal = BodilessRefusalHint(result);
    if (!refusal.empty()) hints.push_back(refusal);
  }
  return hints;
}
