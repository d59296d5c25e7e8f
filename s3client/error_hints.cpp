#include "s3client/error_hints.hpp"

#include "s3client/result_data.hpp"

namespace {

constexpr const char* kNoCredentials =
    "No S3 credentials are loaded: save them using command 'saveauth' or load saved ones "
    "using command 'loadauth'";
constexpr const char* kSetCredentials =
    "set / load the correct Access Key ID and Secret Access Key using commands 'saveauth' or "
    "'loadauth'";

// A reply without a body names no reason: a 403 to a HEAD comes as well for
// a wrong key ID or secret as for an object the account may not read.
std::string BodilessRefusalHint(int32_t status_code) {
  if (status_code == 403) {
    return std::string("Access denied or the credentials are wrong: ") + kSetCredentials;
  }
  if (status_code == 400) {
    return std::string("The reply gives no reason; if the credentials are wrong: ") +
           kSetCredentials;
  }
  return std::string();
}

std::string BucketOf(const AWS_RESULT_DATA& result) {
  return result.bucket.empty() ? std::string("BUCKET") : result.bucket;
}

std::string CodeHint(const AWS_RESULT_DATA& result) {
  const std::string& code = result.s3_error_code;
  if (code == "InvalidAccessKeyId") {
    return "Set / load the correct Access Key ID using commands 'saveauth' or 'loadauth'";
  }
  if (code == "SignatureDoesNotMatch") {
    return "Set / load the correct Secret Access Key using commands 'saveauth' or 'loadauth'";
  }
  if (code == "AccessDenied" && !result.sent_without_credentials) {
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
  if (code == "BucketNotEmpty") {
    return "Delete its objects and their versions first: del " + BucketOf(result) +
           "/* -s -inclversions";
  }
  if (code == "NoSuchBucket") {
    return "No bucket has this name: ls at the top (the prompt /) lists the buckets";
  }
  if (code == "NoSuchKey") {
    return "No object has this key (keys are case-sensitive): ls of its folder lists the keys";
  }
  return std::string();
}

}  // namespace

std::vector<std::string> ErrorReplyHints(const AWS_RESULT_DATA& result) {
  std::vector<std::string> hints;
  if (const std::string hint = CodeHint(result); !hint.empty()) hints.push_back(hint);
  if (result.sent_without_credentials) {
    hints.push_back(kNoCredentials);
  } else if (result.s3_error_code.empty() && result.empty_error_reply) {
    if (const std::string hint = BodilessRefusalHint(result.status_code); !hint.empty()) {
      hints.push_back(hint);
    }
  }
  return hints;
}
