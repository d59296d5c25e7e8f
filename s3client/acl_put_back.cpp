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
constexpr int32_t kStatusNotFound = 404;

// The document to put: the kept one under the requester, as read when it
// names the requester already, or when the requester is not known: it then
// goes under its former owner.
std::string DocumentUnderRequester(AWS& client, const std::string& kept_document,
                                   HttpHandle* holder, bool& under_former_owner) {
  const std::optional<AclOwner> requester = client.Requester(holder, kAclAfterMakingGraceMs);
  under_former_owner = !requester;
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
  const std::string document =
      DocumentUnderRequester(client, kept_document, holder, outcome.under_former_owner);
  AWS_RESULT_DATA& failure = outcome.failure;
  client.SetObjectACL(bucket, key, document, nullptr, failure, holder, kAclAfterMakingGraceMs);
  if (!failure.RequestFailure()) {
    outcome.state = AclPutBackState::kOn;
    failure.Reset();
    return outcome;
  }
  // The command has just made the object: a key it does not find is no
  // mistyped one, and a refusal of a document under another owner than the
  // requester is no sign of wrong credentials. The line says what happened.
  failure.key_just_made = true;
  failure.acl_under_former_owner = outcome.under_former_owner;
  if (failure.AnsweredWith(kStatusForbidden)) {
    outcome.state = AclPutBackState::kRefused;
  } else if (failure.AnsweredWith(kStatusNotFound) && failure.s3_error_code == "NoSuchKey") {
    outcome.state = AclPutBackState::kGone;
  } else if (failure.MayHaveBeenCarriedOut()) {
    outcome.state = ReadBack(client, TargetOf(client, bucket, key, "?acl"), document, holder);
    if (outcome.state == AclPutBackState::kOn) failure.Reset();
  }
  return outcome;
}
