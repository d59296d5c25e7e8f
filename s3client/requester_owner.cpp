#include <boost/algorithm/string/trim.hpp>

#include "s3client/aws_client.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_document.hpp"

namespace {

constexpr const char* kBucketList = "ListAllMyBucketsResult";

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
  GetService(request, holder);
  const AWS_RESULT_DATA& result = request.result_data;
  // Only the service's own answer settles it: a refusal (4xx) or a list.
  // One cut short, lost or failing on its side is asked for again.
  const bool refused = result.RefusedByService();
  if (request.RequestFailure() && !refused) return std::nullopt;
  requester_ = refused ? std::nullopt : OwnerOfList(request.Reply());
  requester_for_ = asked_for;
  return requester_;
}
