#include "s3client/aws_client.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/transport_io.hpp"
#include "upload/upload_part_request.hpp"

// The start of a multipart upload: POST "?uploads" with the object's ACL,
// encryption, storage class and metadata, and an empty body. Whole-object
// and part uploads, upload conditions and the MD5 duplicate check are not
// built yet: a call that needs them fails instead of doing less than asked.
void AWS::PutObjectInternal(const std::string& bucket, const std::string& key,
                            const std::string& canned_acl, const std::string& encryption,
                            const std::string& storage_class, const MetadataList& metadata,
                            const std::string& /*local_path*/, bool initiate,
                            UPLOAD_PART_REQUEST& part, MD5_INDEX* /*md5_index*/,
                            std::string& duplicated_from, int64_t& bytes,
                            const std::string& condition, bool* skipped, AWS_IO& request,
                            HttpHandle* holder) {
  duplicated_from.clear();
  bytes = 0;
  if (skipped != nullptr) *skipped = false;
  if (!initiate || !part.UploadId.empty()) {
    request.result_data.SetInternalError(kInternalErrorInternal,
                                         "Uploading object data is not supported here.");
    return;
  }
  if (!condition.empty()) {
    request.result_data.SetInternalError(kInternalErrorCondition,
                                         "Upload conditions are not supported here.");
    return;
  }
  HeaderMap& headers = request.request_headers;
  if (!canned_acl.empty()) SetHeader(headers, "x-amz-acl", canned_acl, false);
  if (!encryption.empty()) SetHeader(headers, "x-amz-server-side-encryption", encryption, false);
  if (!storage_class.empty()) SetHeader(headers, "x-amz-storage-class", storage_class, false);
  MergeMetadataFromList(metadata, headers, false, false);
  request.post_body.clear();
  const ObjectTarget target = TargetOf(*this, bucket, key, "?uploads");
  Send(target.url, target.resource, "POST", request, holder);
}
