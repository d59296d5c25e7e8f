#include "s3client/acl_put_back.hpp"

#include <boost/algorithm/string/trim.hpp>
#include <optional>

#include "s3client/acl_document_owner.hpp"
#include "s3client/acl_grant_headers.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_limits.hpp"

namespace {

constexpr const char* kPolicy = "AccessControlPolicy";
constexpr int32_t kStatusForbidden = 403;

// The document to put: the kept one under the requester, as read when it
// names the requester already (or the requester is not known).
std::string DocumentUnderRequester(AWS& client, const std::string& kept_document,
                                   HttpHandle* holder) {
  const std::optional<AclOwner> requester = client.Requester(holder, kAclAfterMakingGraceMs);
  if (!requester) return kept_document;
  XmlTree kept;
  ParseXmlTree(kept_document, kept);
  const XmlTree* policy = XmlRoot(kept, kPolicy);
  if (policy != nullptr &&
      boost::algorithm::trim_copy(XmlText(*policy, "Owner.ID")) == requester->id) {
    return kept_document;
  }
  return AclDocumentWithOwner(kept_document, requester->id, requester->display_name)
      .value_or(kept_document);
}

// After a put whose outcome was never told: whether the object grants what
// was sent.
AclPutBackState ReadBack(AWS& client, const ObjectTarget& target, const std::string& sent,
                         HttpHandle* holder) {
  CReplyBodyIO request;
  request.SetAbortFlagPtr(client.GetAbortFlag());
  request.SetCancelGraceMs(kAclAfterMakingGraceMs);
  client.Send(target, "GET", request, holder);
  XmlTree now;
  AWS_RESULT_DATA read = request.result_data;
  if (read.RequestFailure() || !ReadReplyDocument(request.Reply(), kPolicy, now, read)) {
    return AclPutBackState::kUnknown;
  }
  XmlTree sent_tree;
  ParseXmlTree(sent, sent_tree);
  const XmlTree* sent_policy = XmlRoot(sent_tree, kPolicy);
  const bool same =
      sent_policy != nullptr && AclGrantSet(*XmlRoot(now, kPolicy)) == AclGrantSet(*sent_policy);
  return same ? AclPutBackState::kOn : AclPutBackState::kNotOn;
}

}  // namespace

AclPutBack PutBackAcl(AWS& client, const std::string& bucket, const std::string& key,
                      const std::string& kept_document, HttpHandle* holder) {
  AclPutBack outcome;
  const std::string document = DocumentUnderRequester(client, kept_document, holder);
  client.SetObjectACL(bucket, key, document, nullptr, outcome.failure, holder,
                      kAclAfterMakingGraceMs);
  if (!outcome.failure.RequestFailure()) {
    outcome.state = AclPutBackState::kOn;
    outcome.failure.Reset();
    return outcome;
  }
  if (outcome.failure.AnsweredWith(kStatusForbidden)) {
    outcome.state = AclPutBackState::kRefused;
  } else if (outcome.failure.MayHaveBeenCarriedOut()) {
    outcome.state = ReadBack(client, TargetOf(client, bucket, key, "?acl"), document, holder);
    if (outcome.state == AclPutBackState::kOn) outcome.failure.Reset();
  }
  return outcome;
}
