/*
 * Reads and writes ACLs of S3 objects and buckets through the ?acl subresource. GetObjectACL and
 * GetBucketACL only build the target and share ReadACL. ReadACL sends a GET, keeps the reply's
 * headers, accepts only an AccessControlPolicy document, then parses and filters its grants.
 * SetObjectCannedACL puts an empty body with an x-amz-acl header. SetObjectACL puts either a
 * policy document as the body or, when the document is empty, grant headers.
 */
#include <sstream>

#include "s3client/acl_grant_headers.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/request_services.hpp"

AWS_S3_Object AWS::GetObjectACL(const std::string& bucket, const std::string& key,
                                const std::string& version_id, const WildcardList* grantee_filter,
                                AWS_RESULT_DATA& result, HttpHandle* holder) {
  const ObjectTarget target = TargetOf(*this, bucket, key, "?acl" + VersionQuery(version_id, true));
  return ReadACL(target, key, grantee_filter, result, holder);
}

AWS_S3_Object AWS::GetBucketACL(const std::string& bucket, const WildcardList* grantee_filter,
                                AWS_RESULT_DATA& result, HttpHandle* holder) {
  return ReadACL(BucketTargetOf(*this, bucket, "?acl"), "", grantee_filter, result, holder);
}

AWS_S3_Object AWS::ReadACL(const ObjectTarget& target, const std::string& key,
                           const WildcardList* grantee_filter, AWS_RESULT_DATA& result,
                           HttpHandle* holder) {
  const std::string& bucket = target.bucket;
  CReplyBodyIO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  Send(target, "GET", request, holder);
  result = request.result_data;
  // Set before the failure check, so it holds on a failed reply too.
  result.acl_read = true;
  AWS_S3_Object object;
  // A failed request returns an object with no bucket, key or headers.
  if (result.RequestFailure()) return object;
  object.Bucket = bucket;
  object.Key = key;
  object.headers = request.response_headers;
  object.SetFromResponseHeaders();
  object.RemoveTransportHeaders();
  // Whatever is read here may be written back as the object's list (a copy
  // keeping its ACL, setmeta): anything but a policy document is refused.
  XmlTree policy;
  if (!ReadReplyDocument(request.Reply(), "AccessControlPolicy", policy, result)) {
    // A reply that is not a policy returns a fresh empty object, discarding the headers already
    // copied in.
    return AWS_S3_Object();
  }
  object.ACL.ACL = request.TakeBody();
  ParseAccessControlPolicyXML(object);
  FilterGrants(object.ACL, grantee_filter);
  return object;
}

void AWS::SetObjectCannedACL(const std::string& bucket, const std::string& key,
                             const std::string& canned_acl, AWS_RESULT_DATA& result,
                             HttpHandle* holder, uint32_t cancel_grace_ms) {
  AWS_IO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  request.SetCancelGraceMs(cancel_grace_ms);
  SetHeader(request.request_headers, "x-amz-acl", canned_acl, false);
  // The canned ACL travels as a header alone, with a zero-length body.
  request.upload_length = 0;
  const ObjectTarget target = TargetOf(*this, bucket, key, "?acl");
  Send(target, "PUT", request, holder);
  result = request.result_data;
}

void AWS::SetObjectACL(const std::string& bucket, const std::string& key,
                       const std::string& acl_document, const AWS_S3_Grants* grants,
                       AWS_RESULT_DATA& result, HttpHandle* holder, uint32_t cancel_grace_ms) {
  AWS_IO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  request.SetCancelGraceMs(cancel_grace_ms);
  std::istringstream source(acl_document);
  // A non-empty document takes precedence over grants, which are sent as headers only when the
  // document is empty. With neither, the PUT carries no body and no ACL header.
  if (!acl_document.empty()) {
    request.SetUploadSource(&source);
    request.upload_length = acl_document.size();
    if (UseV4Signature()) {
      // Under V4 signing, the payload hash goes in a header computed over the same bytes as the
      // body.
      SetHeader(request.request_headers, "x-amz-content-sha256", Sha256Hex(acl_document), false);
    }
  } else {
    request.upload_length = 0;
    if (grants != nullptr) SetGrantHeaders(request.request_headers, *grants);
  }
  const ObjectTarget target = TargetOf(*this, bucket, key, "?acl");
  Send(target, "PUT", request, holder);
  // Locals are destroyed in reverse order of declaration, so source goes before request; the
  // pointer to it is cleared first.
  request.SetUploadSource(nullptr);
  result = request.result_data;
}
