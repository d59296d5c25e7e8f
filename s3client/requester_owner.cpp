#include <boost/algorithm/string/trim.hpp>

#include "s3client/aws_client.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_document.hpp"

namespace {

constexpr const char* kBucketList = "ListAllMyBucketsResult";
constexpr int32_t kStatusUnauthorized = 401;
constexpr int32_t kStatusForbidden = 403;

// The Owner a bucket list names: nothing when the reply is not such a list
// or names no owner ID.
std::optional<AclOwner> OwnerOfList(const ReplyBuffer& reply) {
  XmlTree document;
  AWS_RESULT_DATA read;
  if (!ReadReplyDocument(reply, kBucketList, document, read)) return std::nullopt;
  const XmlTree& list = *XmlRoot(document, kBucketList);
  AclOwner owner{boost::algorithm::trim_copy(XmlText(list, "Owner.ID")),
                 XmlText(list, "Owner.DisplayName")};
  if (owner.id.empty()) return std::nullopt;
  return owner;
}

// The service refused the account the list: it will refuse it again for
// the same credentials. Anything else (a page of a proxy, a list naming no
// owner, a request timed out or throttled, a failure on the service's side)
// may come out otherwise next time.
bool AccountRefused(const AWS_RESULT_DATA& result) {
  return result.AnsweredWith(kStatusUnauthorized) || result.AnsweredWith(kStatusForbidden);
}

}  // namespace

std::optional<AclOwner> AWS::Requester(HttpHandle* holder, uint32_t grace_ms) {
  std::lock_guard<std::mutex> lock(requester_mutex_);
  // Credentials and endpoint can change between commands (loadauth, setopt):
  // the answer holds for the pair it was given for.
  const std::string asked_for = access_key_id_ + '\n' + GetEndPoint();
  if (requester_for_ == asked_for) return requester_;
  CReplyBodyIO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  request.SetCancelGraceMs(grace_ms);
  // A lookup that failed after its retries is not given them again in the
  // same command: each object's put-back would wait the whole cycle out.
  request.single_try = requester_failed_for_ == asked_for;
  // A throttled list is asked again as one the service could not serve now.
  request.retry_when_throttled = true;
  GetService(request, holder);
  const AWS_RESULT_DATA& result = request.result_data;
  const std::optional<AclOwner> owner =
      request.RequestFailure() ? std::nullopt : OwnerOfList(request.Reply());
  if (owner || AccountRefused(result)) {
    requester_ = owner;
    requester_for_ = asked_for;
  } else {
    requester_failed_for_ = asked_for;
  }
  return owner;
}
