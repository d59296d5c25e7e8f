/*
 * Turns an AWS_RESULT_DATA into one line of error text and clears a record in two ways: Reset
 * wipes everything, while ForgetReply keeps what the service may already have done. GetErrorText
 * picks one of three forms: transport error, the program's own error, or the service's reply with
 * its hints. It then appends extra_info.
 */
#include "s3client/result_data.hpp"

#include "s3client/error_hints.hpp"
#include "s3client/reply_limits.hpp"

namespace {

constexpr const char* kSeparator = " - ";

// The service's own words: the status line as it came ("404 Not Found"), or
// the error reply's code, message and resource. An empty message keeps its
// place: scripts match the line piece by piece.
std::string ReplyText(const AWS_RESULT_DATA& result) {
  // A result with no error code gives the status line as it came, for example "404 - 404 Not
  // Found".
  std::string text = std::to_string(result.status_code) + kSeparator;
  if (result.s3_error_code.empty()) return text + result.status_text;
  text += result.s3_error_code + kSeparator + result.s3_error_message;
  if (!result.s3_error_resource.empty()) text += kSeparator + result.s3_error_resource;
  if (result.s3_error_code == "InvalidAccessKeyId") text += kSeparator + std::string(kKeyIdAdvice);
  return text;
}

}  // namespace

void AWS_RESULT_DATA::SetInternalError(int32_t code, const std::string& text) {
  Reset();
  internal_error_code = code;
  internal_error_text = text;
}

void AWS_RESULT_DATA::ForgetReply() {
  // Reset would also clear these two flags, and MayHaveBeenCarriedOut reads them; so a refused
  // success reply still counts as possibly carried out.
  const bool untold = outcome_untold;
  const bool success = success_reply;
  Reset();
  outcome_untold = untold;
  success_reply = success;
}

void AWS_RESULT_DATA::SetUnreadableReply(const std::string& text) {
  ForgetReply();
  internal_error_code = kInternalErrorUnreadableReply;
  internal_error_text = text;
}

std::string AWS_RESULT_DATA::GetErrorText() const {
  std::string text;
  if (transport_error) {
    text = "com_err:" + std::to_string(transport_error_code) + kSeparator + transport_error_text;
  } else if (s3_error_code.empty() && HasInternalError()) {
    text = "file_err:" + std::to_string(internal_error_code) + kSeparator + internal_error_text;
  } else {
    text = ReplyText(*this);
    if (IsHTTPError()) {
      for (const std::string& hint : ErrorReplyHints(*this)) text += kSeparator + hint;
    }
  }
  // extra_info is added whichever branch produced the text.
  if (!extra_info.empty()) text += kSeparator + extra_info;
  return text;
}
