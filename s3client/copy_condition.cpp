#include "s3client/copy_condition.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <vector>

#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/copy_source_read.hpp"
#include "s3client/not_implemented_refusal.hpp"
#include "s3client/request_services.hpp"
#include "s3client/transport_io.hpp"

namespace {

constexpr int32_t kStatusBadRequest = 400;

// The order in which a refused copy leaves its condition headers out: RGW's
// own first, which the other services do not know; then the standard one.
constexpr const char* kLeaveOutOrder[] = {kCopyIfMatch, kCopySourceIfMatch};

// The error reply names a condition header: in its message or its
// ArgumentName, or anywhere in a body that is no S3 error (a gateway's own
// page). Other parts of an S3 error (a canonical request) may list every
// header sent.
bool NamesConditionHeader(const AWS_IO& io) {
  const AWS_RESULT_DATA& result = io.result_data;
  const std::string body = io.response_body.str();
  const std::string texts[] = {
      result.s3_error_message,
      result.s3_error_code.empty() ? body : ReplyValue(body, "Error.ArgumentName")};
  for (const char* name : kLeaveOutOrder) {
    for (const std::string& text : texts) {
      if (boost::algorithm::icontains(text, name)) return true;
    }
  }
  return false;
}

// The service refused the copy for a header it does not take.
bool RefusedForItsHeaders(const AWS_IO& io) {
  const AWS_RESULT_DATA& result = io.result_data;
  if (RefusedAsNotImplemented(result)) return true;
  return result.AnsweredWith(kStatusBadRequest) && NamesConditionHeader(io);
}

// The next condition header to leave out of the copy, or nullptr when it
// carries none any more.
const char* NextToLeaveOut(const HeaderMap& headers) {
  for (const char* name : kLeaveOutOrder) {
    if (FindHeaderNoCase(headers, name) != headers.end()) return name;
  }
  return nullptr;
}

void RememberLeftOut(AWS& client, const std::string& endpoint, const std::string& name) {
  if (!client.NoteCopyConditionRefused(endpoint, name) || client.GetVerbosity() < 2) return;
  platform::ConsolePrintf(
      "## The service at %s refused a copy that carried %s and took it without: the copies "
      "sent to it go without %s from now on.\n",
      DisplayText(endpoint).c_str(), name.c_str(), name.c_str());
}

}  // namespace

void SetCopyConditionHeaders(HeaderMap& headers, const std::string& etag) {
  const std::string value = CopyConditionValue(etag);
  SetHeader(headers, kCopySourceIfMatch, value, true);
  SetHeader(headers, kCopyIfMatch, value, true);
}

void SendConditionedCopy(AWS& client, const ObjectTarget& target, AWS_IO& io, HttpHandle* holder) {
  const std::string endpoint = client.GetEndPoint();
  for (const std::string& name : client.CopyConditionsRefused(endpoint)) {
    RemoveHeaderInAnyCase(io.request_headers, name);
  }
  std::vector<std::string> left_out;
  client.Send(target, "PUT", io, holder);
  while (RefusedForItsHeaders(io) && !client.IsAborted()) {
    const char* name = NextToLeaveOut(io.request_headers);
    // Refused however it is sent: the refusal is this copy's own.
    if (name == nullptr) return;
    RemoveHeaderInAnyCase(io.request_headers, name);
    left_out.emplace_back(name);
    client.Send(target, "PUT", io, holder);
  }
  if (!io.result_data.IsHTTPSuccess()) return;
  for (const std::string& name : left_out) RememberLeftOut(client, endpoint, name);
}
