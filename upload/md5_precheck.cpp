#include "upload/md5_precheck.hpp"

#include "foundation/etag_identity.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/copy_source_read.hpp"
#include "s3client/md5_index.hpp"
#include "s3client/result_data.hpp"
#include "s3client/trace_log.hpp"

namespace {

// The key of an object with that ETag, and the bucket it lies in.
bool LookUp(MD5_INDEX& index, const std::string& md5_hex, std::string& key, std::string& bucket) {
  LockMD5Index(index);
  const auto found = index.index.find(md5_hex);
  const bool hit = found != index.index.end();
  if (hit) {
    key = found->second;
    bucket = index.bucket;
  }
  UnlockMD5Index(index);
  return hit;
}

}  // namespace

MetadataList CopyMetadataOf(const UploadObjectSettings& settings) {
  MetadataList list;
  AppendMetadataToList(settings.file_headers, list);
  list.insert(list.end(), settings.metadata.begin(), settings.metadata.end());
  return list;
}

bool CopyIdenticalObject(AWS& client, const std::string& bucket, const std::string& key,
                         const UploadObjectSettings& settings, const std::string& md5_hex,
                         MD5_INDEX& index, std::string& duplicated_from, AWS_RESULT_DATA& result,
                         HttpHandle* holder) {
  std::string source_key;
  std::string source_bucket;
  if (!LookUp(index, md5_hex, source_key, source_bucket)) return false;
  LogMessage("Duplicating existing object...", kLogLevelProgress);
  const MetadataList metadata = CopyMetadataOf(settings);
  // The index was read from a listing: the copy takes the object listed with
  // the file's MD5, never one that has replaced it since.
  CopySourceRead listed;
  listed.etag = md5_hex;
  listed.refusal_looked_at = false;
  const AWS_S3_Object copy = client.CopyObjectWithACL(
      source_bucket, source_key, bucket, key, false, false, settings.canned_acl,
      settings.encryption, settings.storage_class, &metadata, result, holder, &listed);
  if (!result.RequestFailure() && SameETag(copy.ETag, md5_hex)) {
    duplicated_from = source_key;
    return true;
  }
  result.Reset();
  return false;
}
