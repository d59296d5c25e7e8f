#include "s3client/object_requests.hpp"

#include "foundation/url_encoding.hpp"
#include "s3client/aws_client.hpp"

ObjectTarget TargetOf(const AWS& client, const std::string& bucket, const std::string& key,
                      const std::string& query) {
  const std::string encoded = URLEncode(key);
  return {client.GetBucketURL(bucket) + encoded + query, bucket + "/" + encoded + query};
}

std::string VersionQuery(const std::string& version_id, bool appended) {
  if (version_id.empty()) return std::string();
  return (appended ? "&versionId=" : "?versionId=") + version_id;
}
