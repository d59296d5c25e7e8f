#include "s3client/result_data.hpp"

namespace {

// What the user can do when the service refused the request's credentials.
const char* CredentialHint(const std::string& s3_error_code) {
  if (s3_error_code == "InvalidAccessKeyId") {
    return "Set / load the correct Access Key ID using commands 'saveauth' or 'loadauth'";
  }
  if (s3_error_code == "SignatureDoesNotMatch") {
    return "Set / load the correct Secret Access Key using commands 'saveauth' or 'loadauth'";
  }
  return nullptr;
}

constexpr const char* kNoCredentialsHint =
    "No S3 credentials are loaded: save them using command 'saveauth' or load saved ones "
    "using command 'loadauth'";

// An error reply without a message leaves its place open ("403 - Code - "):
// a hint takes that place instead of following an empty one.
void AddHint(std::string& text, const std::string& hint) {
  if (!text.ends_with(" - ")) text += " - ";
  text += hint;
}

}  // namespace

void AWS_RESULT_DATA::SetInternalError(int32_t code, const std::string& text) {
  Reset();
  internal_error_code = code;
  internal_error_text = text;
}

std::string AWS_RESULT_DATA::GetErrorText() const {
  std::string text;
  if (transport_error) {
    text = "com_err:" + std::to_string(transport_error_code) + " - " + transport_error_text;
  } else if (s3_error_code.empty()) {
    if (HasInternalError()) {
      text = "file_err:" + std::to_string(internal_error_code) + " - " + internal_error_text;
    } else {
      text = std::to_string(status_code) + " - " + status_text;
      if (sent_without_credentials) AddHint(text, kNoCredentialsHint);
    }
  } else {
    text = std::to_string(status_code) + " - " + s3_error_code + " - " + s3_error_message;
    if (!s3_error_resource.empty()) text += " - " + s3_error_resource;
    if (const char* hint = CredentialHint(s3_error_code)) AddHint(text, hint);
    if (sent_without_credentials) AddHint(text, kNoCredentialsHint);
  }
  if (!extra_info.empty()) text += " - " + extra_info;
  return text;
}
