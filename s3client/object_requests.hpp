#pragma once
#include <string>

#include "foundation/url_encoding.hpp"

// URL and canonical resource of a request on one object: the bucket's base
// URL or name, "/", the encoded key, and the query (which starts with "?").
struct ObjectTarget {
  std::string url;
  std::string resource;
};

template <typename Client>
ObjectTarget TargetOf(const Client& client, const std::string& bucket, const std::string& key,
                      const std::string& query = std::string()) {
  const std::string encoded = URLEncode(key);
  return {client.GetBucketURL(bucket) + encoded + query, bucket + "/" + encoded + query};
}

// "?versionId=" and the id (unencoded), or "" without an id; with
// `appended` the form that follows another query ("&versionId=").
inline std::string VersionQuery(const std::string& version_id, bool appended = false) {
  if (version_id.empty()) return std::string();
  return (appended ? "&versionId=" : "?versionId=") + version_id;
}
