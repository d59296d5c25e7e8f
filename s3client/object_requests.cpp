#include "s3client/object_requests.hpp"

#include <cstdio>

#include "foundation/url_encoding.hpp"
#include "s3client/aws_client.hpp"

ObjectTarget TargetOf(const AWS& client, const std::string& bucket, const std::string& key,
                      const std::string& query) {
  const std::string encoded = URLEncode(key);
  return {client.GetBucketURL(bucket) + encoded + query, bucket + "/" + encoded + query, bucket,
          true};
}

ObjectTarget BucketTargetOf(const AWS& client, const std::string& bucket,
                            const std::string& query) {
  return {client.GetBucketURL(bucket) + query, bucket + "/" + query, bucket, false};
}

// An ID goes out as given, except for what would end or split the query or
// read as an escape: "#" would cut the ID off, and the request would then act
// on the current object instead of the version named; "&" would add a
// parameter of the server's choosing. No ID the service hands out in a sound
// reply holds any of these.
std::string EscapeQueryValue(const std::string& value) {
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f || c == '#' || c == '&' || c == '?' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof(escaped), "%%%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string VersionQuery(const std::string& version_id, bool appended) {
  if (version_id.empty()) return std::string();
  return (appended ? "&versionId=" : "?versionId=") + EscapeQueryValue(version_id);
}

std::string UploadIdQuery(const std::string& upload_id, bool appended) {
  return (appended ? "&uploadId=" : "?uploadId=") + EscapeQueryValue(upload_id);
}
