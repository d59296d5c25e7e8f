/*
 * Evaluates an upload condition for one file with a parser of its own. The condition is parsed
 * first; the object at the key is read only when the condition uses S3 variables, and before the
 * local variables, since its ETag decides whether the file's ETag is computed in parts. Then the
 * local and S3 variables are set and the condition evaluated. Every failure writes an internal or
 * request error into request.result_data and returns false; a false condition also returns false,
 * told apart by *skipped.
 */
#include "upload/upload_condition.hpp"

#include "conditions/parser_s3.hpp"
#include "foundation/multipart_etag.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/transport_io.hpp"

namespace {

constexpr int32_t kStatusNotFound = 404;

// The object at the key for the condition's S3 variables: false with the
// request's error when it cannot be read (a missing object is no error).
bool ReadCounterpart(AWS& client, const std::string& bucket, const std::string& key, bool with_acl,
                     AWS_S3_Object& object, AWS_RESULT_DATA& result, HttpHandle* holder) {
  // The ACL is read only after a successful HEAD and only when the condition names ACL variables.
  object = client.HeadObject(bucket, key, "", nullptr, result, holder);
  if (result.RequestSuccess() && with_acl) {
    // This call overwrites result, so a failed ACL read fails the whole read.
    const AWS_S3_Object acl = client.GetObjectACL(bucket, key, "", nullptr, result, holder);
    object.ACL = acl.ACL;
    object.OwnerID = acl.OwnerID;
    object.OwnerDisplayName = acl.OwnerDisplayName;
  }
  if (result.RequestSuccess()) return true;
  // Only a real 404 reply counts as a missing object; no reply, a transport or internal error, or
  // any other status fails.
  if (result.IsNoResponse() || result.IsTransportError() || result.HasInternalError() ||
      result.status_code != kStatusNotFound) {
    result.extra_info = "Error listing S3 object.";
    return false;
  }
  // The result is cleared and the object emptied, so the condition sees an object with no fields
  // set and no error remains.
  result.Reset();
  object = AWS_S3_Object();
  return true;
}

}  // namespace

bool CheckUploadCondition(AWS& client, const std::string& bucket, const std::string& key,
                          const std::string& local_path, const std::string& condition,
                          uint64_t part_size, bool* skipped, AWS_IO& request, HttpHandle* holder) {
  // Cleared first, so every false return except a false condition leaves it false.
  if (skipped != nullptr) *skipped = false;
  AWS_RESULT_DATA& result = request.result_data;
  CParserS3 parser;
  if (!parser.SetCondition(condition)) {
    result.SetInternalError(kInternalErrorCondition,
                            "Error in upload condition. " + parser.GetLastErrorText());
    return false;
  }
  parser.ResetVariables();
  // The object comes first: its ETag tells how the file's ETag is computed.
  AWS_S3_Object object;
  const bool uses_s3 = parser.UsesS3Variables();
  if (uses_s3 &&
      !ReadCounterpart(client, bucket, key, parser.UsesAclVariables(), object, result, holder)) {
    return false;
  }
  // With no S3 variables the object stays empty, its ETag is not a multipart one, and the file's
  // ETag is computed as one request (part size 0).
  const bool multipart_etag = IsMultipartETag(object.ETag);
  std::string error_text;
  if (!parser.SetLocalFileVariables(local_path, true, multipart_etag ? part_size : 0,
                                    &error_text)) {
    result.SetInternalError(kInternalErrorCondition,
                            "Error resolving local object variables in condition. " + error_text);
    return false;
  }
  if (uses_s3) {
    error_text.clear();
    if (!parser.SetS3ObjectVariables(object, &error_text, false)) {
      result.SetInternalError(kInternalErrorCondition,
                              "Error resolving S3 object variables in condition. " + error_text);
      return false;
    }
  }
  bool value = true;
  if (!parser.EvaluateCondition(value)) {
    result.SetInternalError(kInternalErrorCondition,
                            "Error evaluating upload condition. " + parser.GetLastErrorText());
    return false;
  }
  if (!value) {
    if (skipped != nullptr) *skipped = true;
    return false;
  }
  return true;
}
