#pragma once
#include <cstdint>
#include <string>

#include "s3client/aws_client.hpp"

// The start of a multipart upload: its upload ID, or "" with the outcome in
// the caller's transport object. It is an upload request of
// PutObjectInternal; the part size of the upload is the one the upload-time
// condition computes the file's multipart ETag with. file_md5 (when given)
// gets the MD5 of the whole file that the MD5 pre-check made before the
// POST, or "" when it made none.
std::string InitiateMultipartUpload(AWS& client, const std::string& bucket, const std::string& key,
                                    const std::string& canned_acl, const std::string& encryption,
                                    const std::string& storage_class, const MetadataList& metadata,
                                    const std::string& local_path, MD5_INDEX* md5_index,
                                    std::string& duplicated_from, const std::string& condition,
                                    uint64_t part_size, bool* skipped, AWS_IO& request,
                                    HttpHandle* holder = nullptr, std::string* file_md5 = nullptr);
