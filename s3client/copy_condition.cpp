#include "s3client/copy_condition.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <string>
#include <utility>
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
constexpr int32_t kStatusForbidden = 403;

// The order in which a refusal that names no condition header leaves them
// out: RGW's own first, which the other services do not know; then the
// standard one.
constexpr const char* kLeaveOutOrder[] = {kCopyIfMatch, kCopySourceIfMatch};

bool Carries(const HeaderMap& headers, const char* name) {
  return FindHeaderNoCase(headers, name) != headers.end();
}

// The error reply names the header: in its message or its ArgumentName, or
// anywhere in a body that is no S3 error (a gateway's own page). Other parts
// of an S3 error (a canonical request) may list every header sent.
bool NamesHeader(const AWS_IO& io, const char* name) {
  const AWS_RESULT_DATA& result = io.result_data;
  const std::string body = io.response_body.str();
  const std::string texts[] = {
      result.s3_error_message,
      result.s3_error_code.empty() ? body : ReplyValue(body, "Error.ArgumentName")};
  for (const std::string& text : texts) {
    if (boost::algorithm::icontains(text, name)) return true;
  }
  return false;
}

// A front end's own page (HAProxy's, say): a 400 or 403 that is no S3 error
// document. It may be refusing a header it does not let through; the
// service behind it never saw the copy.
bool FrontEndsOwnRefusal(const AWS_RESULT_DATA& result) {
  const bool refused =
      result.AnsweredWith(kStatusBadRequest) || result.AnsweredWith(kStatusForbidden);
  return refused && result.s3_error_code.empty();
}

// A header to leave out of a refused copy. unread_refusal: the refusal
// named nothing (a front end's own page), which may be one event: its
// status and body, which a second copy must meet before the header is left
// out of every copy; empty for a refusal that names the header or a 501.
struct LeaveOut {
  const char* name = nullptr;
  std::string unread_refusal;
};

// The condition header to leave out of a copy so refused (name nullptr when
// the refusal is not one of its headers): the one the refusal names; for a
// 501 that names none, the next of kLeaveOutOrder; for a front end's own
// page, which names none, RGW's only: the one outside the standard, which a
// front end may keep out.
LeaveOut HeaderToLeaveOut(const AWS_IO& io) {
  const AWS_RESULT_DATA& result = io.result_data;
  const HeaderMap& headers = io.request_headers;
  const bool not_implemented = RefusedAsNotImplemented(result);
  const bool own_page = FrontEndsOwnRefusal(result);
  if (!not_implemented && !own_page && !result.AnsweredWith(kStatusBadRequest)) return {};
  for (const char* name : kLeaveOutOrder) {
    if (Carries(headers, name) && NamesHeader(io, name)) return {name, ""};
  }
  if (not_implemented) {
    for (const char* name : kLeaveOutOrder) {
      if (Carries(headers, name)) return {name, ""};
    }
  }
  if (own_page && Carries(headers, kCopyIfMatch)) {
    return {kCopyIfMatch, std::to_string(result.status_code) + " " + io.response_body.str()};
  }
  return {};
}

void RememberLeftOut(AWS& client, const std::string& endpoint, const std::string& name) {
  if (!client.NoteCopyConditionRefused(endpoint, name) || client.GetVerbosity() < 2) return;
  platform::ConsolePrintf(
      "## The service at %s refused a copy that carried %s and took it without: the copies "
      "sent to it go without %s from now on.\n",
      DisplayText(endpoint).c_str(), name.c_str(), name.c_str());
}

// After a copy that went through: a header left out for a refusal that
// named it is remembered at once; one left out for a refusal that named
// nothing, only when the same refusal met the copy before too. A header the
// copy carried through forgets such a refusal.
void LearnFromCopy(AWS& client, const std::string& endpoint, const AWS_IO& io,
                   const std::vector<LeaveOut>& left_out) {
  for (const LeaveOut& leave : left_out) {
    if (leave.unread_refusal.empty() ||
        client.NoteUnreadCopyRefusal(endpoint, leave.name, leave.unread_refusal)) {
      RememberLeftOut(client, endpoint, leave.name);
    }
  }
  for (const char* name : kLeaveOutOrder) {
    if (Carries(io.request_headers, name)) client.NoteCopyConditionTaken(endpoint, name);
  }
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
  std::vector<LeaveOut> left_out;
  client.Send(target, "PUT", io, holder);
  // Each refusal leaves out one header the copy still carries: at most two.
  while (!client.IsAborted()) {
    LeaveOut leave = HeaderToLeaveOut(io);
    if (leave.name == nullptr) break;
    RemoveHeaderInAnyCase(io.request_headers, leave.name);
    left_out.push_back(std::move(leave));
    client.Send(target, "PUT", io, holder);
  }
  // A copy refused however it is sent is this copy's own refusal: nothing
  // is learnt from it.
  if (io.result_data.IsHTTPSuccess()) LearnFromCopy(client, endpoint, io, left_out);
}
