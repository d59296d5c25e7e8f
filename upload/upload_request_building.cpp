#include "upload/upload_request_building.hpp"

#include "s3client/acl_grant_headers.hpp"
#include "s3client/object_requests.hpp"

UploadRequestKind KindOfUploadRequest(bool initiate, const UPLOAD_PART_REQUEST& part) {
  if (initiate) return UploadRequestKind::kStart;
  return part.UploadId.empty() ? UploadRequestKind::kSingle : UploadRequestKind::kPart;
}

const char* UploadRequestMethod(UploadRequestKind kind) {
  return kind == UploadRequestKind::kStart ? "POST" : "PUT";
}

std::string UploadRequestQuery(UploadRequestKind kind, const UPLOAD_PART_REQUEST& part) {
  switch (kind) {
    case UploadRequestKind::kStart:
      return "?uploads";
    case UploadRequestKind::kPart:
      return "?partNumber=" + std::to_string(part.PartNumber) + UploadIdQuery(part.UploadId, true);
    case UploadRequestKind::kSingle:
      break;
  }
  return "";
}

void SetUploadRequestHeaders(HeaderMap& headers, UploadRequestKind kind,
                             const std::string& canned_acl, const std::string& encryption,
                             const std::string& storage_class, const MetadataList& metadata) {
  if (kind == UploadRequestKind::kPart) {
    headers.clear();
  } else {
    if (!canned_acl.empty()) SetHeader(headers, "x-amz-acl", canned_acl, false);
    if (!encryption.empty()) SetHeader(headers, "x-amz-server-side-encryption", encryption, false);
    if (!storage_class.empty()) SetHeader(headers, "x-amz-storage-class", storage_class, false);
  }
  // A -meta header replaces the one the job set under that name in any
  // letter case (Content-Type by the file's extension, say): two headers of
  // one name would leave the service to pick one.
  MergeMetadataFromList(metadata, headers, true, false);
  // A part makes no object: the ACL goes with the start alone.
  if (kind == UploadRequestKind::kPart) RemoveAclHeaders(headers);
}

void SetUploadContentHeaders(HeaderMap& headers, const std::string& md5_base64,
                             const std::string& sha256_hex) {
  SetHeader(headers, "Content-MD5", md5_base64, false);
  if (!sha256_hex.empty()) SetHeader(headers, "x-amz-content-sha256", sha256_hex, false);
}

std::string PartInfoToString(const UPLOAD_PART_REQUEST& part) {
  return "Part " + std::to_string(part.PartNumber) + " of " + std::to_string(part.PartCount) +
         ". Start: " + std::to_string(part.Start) + " - End: " + std::to_string(part.End) +
         ". ID: " + part.UploadId + " - Etag: " + part.ETag +
         " - Already Uploaded: " + (part.AlreadyUploaded ? "1" : "0");
}
