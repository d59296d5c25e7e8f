#pragma once
#include <string>

#include "s3client/aws_client.hpp"

struct UPLOAD_PART_REQUEST;

// One upload of a put command's transfer slot: opens the file (or sends an
// empty body), makes the request of PutObjectInternal and books the outcome
// in the client's statistics. stored_remark: what the error of a whole-object
// upload adds when the service may have stored the object all the same (its
// reply never came, or it answered with success and the upload failed after).
void PutObject(AWS& client, const std::string& bucket, const std::string& key,
               const std::string& canned_acl, const std::string& encryption,
               const std::string& storage_class, const MetadataList& metadata,
               const std::string& local_path, bool empty_body, UPLOAD_PART_REQUEST& part,
               MD5_INDEX* md5_index, std::string& duplicated_from, const std::string& condition,
               bool* skipped, AWS_IO& request, HttpHandle* holder = nullptr,
               const std::string& stored_remark = std::string());
