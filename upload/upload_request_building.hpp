#pragma once
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/metadata_list.hpp"
#include "s3client/upload_part_request.hpp"

// The three requests an upload makes: a whole object (PUT), one part of a
// multipart upload (PUT "?partNumber=N&uploadId=ID") and the start of a
// multipart upload (POST "?uploads").
enum class UploadRequestKind { kSingle, kPart, kStart };

UploadRequestKind KindOfUploadRequest(bool initiate, const UPLOAD_PART_REQUEST& part);
const char* UploadRequestMethod(UploadRequestKind kind);
// The query appended to both the URL and the signed resource.
std::string UploadRequestQuery(UploadRequestKind kind, const UPLOAD_PART_REQUEST& part);

// The object's headers on top of what the job set: ACL, server-side
// encryption and storage class (not on a part; a part also drops the job's
// own headers), then the metadata items, each replacing a header of its name
// in any letter case.
void SetUploadRequestHeaders(HeaderMap& headers, UploadRequestKind kind,
                             const std::string& canned_acl, const std::string& encryption,
                             const std::string& storage_class, const MetadataList& metadata);

// "Content-MD5", and "x-amz-content-sha256" when a SHA-256 is given (V4).
void SetUploadContentHeaders(HeaderMap& headers, const std::string& md5_base64,
                             const std::string& sha256_hex);

// "Part N of M. Start: S - End: E. ID: ID - Etag: ETAG - Already Uploaded: 0|1".
std::string PartInfoToString(const UPLOAD_PART_REQUEST& part);
