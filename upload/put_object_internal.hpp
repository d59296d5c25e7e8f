#pragma once
#include <cstdint>
#include <string>

#include "s3client/aws_client.hpp"

struct UPLOAD_PART_REQUEST;

// One upload request on the caller's transport object: a whole object, one
// part, or (initiate) the start of a multipart upload. The part size is the
// one the file is uploaded with (0: one request), for the upload-time
// condition. After the start, part.ETag is the MD5 of the whole file when the
// MD5 pre-check made it before the POST, else empty.
void PutObjectInternal(AWS& client, const std::string& bucket, const std::string& key,
                       const std::string& canned_acl, const std::string& encryption,
                       const std::string& storage_class, const MetadataList& metadata,
                       const std::string& local_path, bool initiate, UPLOAD_PART_REQUEST& part,
                       MD5_INDEX* md5_index, std::string& duplicated_from, int64_t& bytes,
                       const std::string& condition, uint64_t part_size, bool* skipped,
                       AWS_IO& request, HttpHandle* holder = nullptr);
