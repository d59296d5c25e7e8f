/*
 * Sends a HEAD request for one object, or one version of it, and builds the object's record from
 * the reply headers. A failed request or an unreadable Content-Length gives an empty record, with
 * the result telling why.
 */
#include "s3client/aws_client.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/reply_value_checks.hpp"
#include "s3client/transport_io.hpp"

AWS_S3_Object AWS::HeadObject(const std::string& bucket, const std::string& key,
                              const std::string& version_id, const WildcardList* header_filter,
                              AWS_RESULT_DATA& result, HttpHandle* holder,
                              uint32_t cancel_grace_ms) {
  AWS_IO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  request.SetCancelGraceMs(cancel_grace_ms);
  const ObjectTarget target = TargetOf(*this, bucket, key, VersionQuery(version_id));
  Send(target, "HEAD", request, holder);
  result = request.result_data;
  AWS_S3_Object object;
  if (result.RequestFailure()) return object;
  object.Bucket = bucket;
  object.Key = key;
  object.headers = std::move(request.response_headers);
  const auto length = FindHeaderNoCase(object.headers, "Content-Length");
  uint64_t size = 0;
  // A reply without Content-Length passes; only a value that ReadObjectSize refuses is an error.
  if (length != object.headers.end() && !ReadObjectSize(length->second, size)) {
    SetImpossibleSizeError(result, "the object", length->second);
    return AWS_S3_Object();
  }
  // The fields are set from every header before the filter below drops any of them.
  object.SetFromResponseHeaders();
  if (header_filter != nullptr && !header_filter->empty()) {
    object.headers = SelectHeaders(object.headers, *header_filter);
  }
  object.RemoveTransportHeaders();
  return object;
}
