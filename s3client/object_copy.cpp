#include "foundation/url_encoding.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/bucket_names.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_document.hpp"

namespace {

// Once the copy is made, its ACL is one short request: Esc then lets it
// finish briefly rather than leave the copy with the service's default ACL.
constexpr uint32_t kAclAfterCopyGraceMs = 3000;

std::string AclWarning(const std::string& target_key) {
  return "WARNING: Failed to copy object permissions. Please check and apply correct "
         "permissions to '" +
         target_key + "'";
}

}  // namespace

AWS_S3_Object AWS::CopyObject(const std::string& source_bucket, const std::string& source_key,
                              const std::string& target_bucket, const std::string& target_key,
                              bool copy_metadata, const std::string& canned_acl,
                              const std::string& encryption, const std::string& storage_class,
                              const MetadataList* metadata, AWS_RESULT_DATA& result,
                              HttpHandle* holder) {
  AWS_S3_Object object;
  // The source travels in a header, so the sender's check of the target's
  // bucket does not see it.
  if (!IsSendableBucketName(source_bucket)) {
    SetInvalidBucketName(result, source_bucket);
    return object;
  }
  CReplyBodyIO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  HeaderMap& headers = request.request_headers;
  if (!canned_acl.empty()) SetHeader(headers, "x-amz-acl", canned_acl, false);
  if (!encryption.empty()) SetHeader(headers, "x-amz-server-side-encryption", encryption, false);
  if (!storage_class.empty()) SetHeader(headers, "x-amz-storage-class", storage_class, false);
  if (metadata != nullptr) MergeMetadataFromList(*metadata, headers, true, false);
  SetHeader(headers, "x-amz-copy-source", "/" + source_bucket + "/" + URLEncode(source_key), false);
  SetHeader(headers, "x-amz-metadata-directive", copy_metadata ? "COPY" : "REPLACE", false);
  request.upload_length = 0;
  const ObjectTarget target = TargetOf(*this, target_bucket, target_key);
  Send(target, "PUT", request, holder);
  result = request.result_data;
  if (result.RequestFailure()) return object;
  const std::string& body = request.Body();
  if (ReadFailureInSuccessReply(body, "The copy could not be completed: ", result)) return object;
  // A 200 alone does not show that the copy was made: a proxy or a service
  // that did not take the copy header answers it with an empty or another
  // body.
  XmlTree document;
  if (!ReadReplyDocument(request.Reply(), "CopyObjectResult", document, result)) return object;
  ParseCopyObjectResultXML(object, body);
  object.Key = target_key;
  object.Bucket = target_bucket;
  return object;
}

AWS_S3_Object AWS::CopyObjectWithACL(const std::string& source_bucket,
                                     const std::string& source_key,
                                     const std::string& target_bucket,
                                     const std::string& target_key, bool copy_metadata,
                                     bool keep_acl, const std::string& canned_acl,
                                     const std::string& encryption,
                                     const std::string& storage_class, const MetadataList* metadata,
                                     AWS_RESULT_DATA& result, HttpHandle* holder) {
  AWS_S3_Object source_acl;
  if (keep_acl) {
    source_acl = GetObjectACL(source_bucket, source_key, "", nullptr, result, holder);
    if (result.RequestFailure()) return AWS_S3_Object();
  }
  AWS_S3_Object copy =
      CopyObject(source_bucket, source_key, target_bucket, target_key, copy_metadata, canned_acl,
                 encryption, storage_class, metadata, result, holder);
  if (keep_acl && !result.RequestFailure()) {
    SetObjectACL(target_bucket, target_key, source_acl.ACL.ACL, nullptr, result, holder,
                 kAclAfterCopyGraceMs);
    if (result.RequestFailure()) result.extra_info = AclWarning(target_key);
  }
  return copy;
}
