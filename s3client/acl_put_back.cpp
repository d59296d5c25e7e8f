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

// The object's ACL (GET ?acl) as a policy document: false, with the result
// telling why, when it could not be read.
bool ReadPolicy(AWS& client, const ObjectTarget& target, XmlTree& tree, AWS_RESULT_DATA& result,
                HttpHandle* holder) {
  CReplyBodyIO request;
  request.SetAbortFlagPtr(client.GetAbortFlag());
  request.SetCancelGraceMs(kAclAfterMakingGraceMs);
  client.Send(target, "GET", request, holder);
  result = request.result_data;
  if (result.RequestFailure()) return false;
  return ReadReplyDocument(request.Reply(), kPolicy, tree, result);
}

// The document to put: the kept one under the object's present owner, or
// nothing, with the result telling why.
std::optional<std::string> DocumentUnderPresentOwner(const XmlTree& present,
                                                     const std::string& kept_document,
                                                     AWS_RESULT_DATA& result) {
  const XmlTree& policy = *XmlRoot(present, kPolicy);
  const std::string owner_id = XmlText(policy, "Owner.ID");
  if (boost::algorithm::trim_copy(owner_id).empty()) {
    result.SetInternalError(kInternalErrorUnreadableReply,
                            "The reply could not be read: the service sent an AccessControlPolicy "
                            "document without an Owner ID.");
    return std::nullopt;
  }
  std::optional<std::string> document =
      AclDocumentWithOwner(kept_document, owner_id, XmlText(policy, "Owner.DisplayName"));
  if (!document) {
    result.SetInternalError(kInternalErrorInvalidParameter,
                            "The ACL to put back is not an AccessControlPolicy document.");
  }
  return document;
}

// After a put whose outcome was never told: whether the object grants what
// was sent.
AclPutBackState ReadBack(AWS& client, const ObjectTarget& target, const std::string& sent,
                         HttpHandle* holder) {
  XmlTree now;
  AWS_RESULT_DATA read;
  if (!ReadPolicy(client, target, now, read, holder)) return AclPutBackState::kUnknown;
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
  const ObjectTarget target = TargetOf(client, bucket, key, "?acl");
  XmlTree present;
  if (!ReadPolicy(client, target, present, outcome.failure, holder)) return outcome;
  const std::optional<std::string> document =
      DocumentUnderPresentOwner(present, kept_document, outcome.failure);
  if (!document) return outcome;
  client.SetObjectACL(bucket, key, *document, nullptr, outcome.failure, holder,
                      kAclAfterMakingGraceMs);
  if (!outcome.failure.RequestFailure()) {
    outcome.state = AclPutBackState::kOn;
    outcome.failure.Reset();
    return outcome;
  }
  if (outcome.failure.MayHaveBeenCarriedOut()) {
    outcome.state = ReadBack(client, target, *document, holder);
    if (outcome.state == AclPutBackState::kOn) outcome.failure.Reset();
  }
  return outcome;
}
