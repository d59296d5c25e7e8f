#include "s3client/result_data.hpp"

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
    }
  } else {
    text = std::to_string(status_code) + " - " + s3_error_code + " - " + s3_error_message;
    if (!s3_error_resource.empty()) text += " - " + s3_error_resource;
    if (s3_error_code == "InvalidAccessKeyId") {
      text += " - Set / load the correct Access Key ID using commands 'saveauth' or 'loadauth'";
    }
  }
  if (!extra_info.empty()) text += " - " + extra_info;
  return text;
}
