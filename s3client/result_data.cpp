#include "s3client/result_data.hpp"

#include <vector>

#include "s3client/error_hints.hpp"

namespace {

// The status line's reason phrase ("Forbidden" of "403 Forbidden"): the code
// is already the line's first piece. A text of the program's own (a request
// refused before sending) stays whole.
std::string ReasonPhrase(const std::string& status_text, int32_t status_code) {
  const std::string code = std::to_string(status_code);
  if (!status_text.starts_with(code)) return status_text;
  if (status_text.size() == code.size()) return std::string();
  if (status_text[code.size()] != ' ') return status_text;
  const size_t reason = status_text.find_first_not_of(' ', code.size());
  return reason == std::string::npos ? std::string() : status_text.substr(reason);
}

std::string JoinPieces(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    if (!text.empty()) text += " - ";
    text += piece;
  }
  return text;
}

}  // namespace

void AWS_RESULT_DATA::SetInternalError(int32_t code, const std::string& text) {
  Reset();
  internal_error_code = code;
  internal_error_text = text;
}

std::string AWS_RESULT_DATA::GetErrorText() const {
  std::vector<std::string> pieces;
  if (transport_error) {
    pieces = {"com_err:" + std::to_string(transport_error_code), transport_error_text};
  } else if (s3_error_code.empty() && HasInternalError()) {
    pieces = {"file_err:" + std::to_string(internal_error_code), internal_error_text};
  } else {
    pieces = {std::to_string(status_code)};
    if (s3_error_code.empty()) {
      pieces.push_back(ReasonPhrase(status_text, status_code));
    } else {
      pieces.insert(pieces.end(), {s3_error_code, s3_error_message, s3_error_resource});
    }
    if (IsHTTPError()) {
      const std::vector<std::string> hints = ErrorReplyHints(*this);
      pieces.insert(pieces.end(), hints.begin(), hints.end());
    }
  }
  pieces.push_back(extra_info);
  return JoinPieces(pieces);
}
