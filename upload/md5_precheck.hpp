#pragma once
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/http_handle.hpp"
#include "s3client/metadata_list.hpp"

class AWS;
struct AWS_RESULT_DATA;
struct MD5_INDEX;

// The settings an upload would have sent with the object: the caller's own,
// referred to for the one call (made for every file, they are seldom used).
struct UploadObjectSettings {
  const std::string& canned_acl;
  const std::string& encryption;
  const std::string& storage_class;
  const MetadataList& metadata;   // the -meta items
  const HeaderMap& file_headers;  // this file's own headers (type, modified time, ...)
};

// When an object of the index's bucket has the file's MD5, copies it to the
// key on the server instead of uploading. The copy replaces the source's
// metadata with this file's own headers, so that it never carries another
// file's modified time or type. True, with the source key in duplicated_from,
// when the copy was made and its ETag is the MD5; otherwise the result is
// reset and the file is to be uploaded.
bool CopyIdenticalObject(AWS& client, const std::string& bucket, const std::string& key,
                         const UploadObjectSettings& settings, const std::string& md5_hex,
                         MD5_INDEX& index, std::string& duplicated_from, AWS_RESULT_DATA& result,
                         HttpHandle* holder);

// The copy's metadata list: the file's headers, then the -meta items.
MetadataList CopyMetadataOf(const UploadObjectSettings& settings);
