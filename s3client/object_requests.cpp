#include "s3client/object_requests.hpp"

#include <cstdio>

#include "foundation/url_encoding.hpp"
#include "s3client/aws_client.hpp"

ObjectTarget TargetOf(const AWS& client, const std::string& bucket, const std::string& key,
                      const std::string& query) {
  const std::string encoded = URLEncode(key);
  return {client.GetBucketURL(bucket) + encoded + query, bucket + "/" + encoded + query};
}

namespace {

// A version ID goes out as typed, except for what would end or split the
// query or read as an escape: "#" would cut the ID off, and the request would
// then act on the current object instead of the version named. No ID the
// service hands out holds any of these.
std::string EscapeQueryBreakers(const std::string& value) {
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

}  // namespace

std::string VersionQuery(const std::string& version_id, bool appended) {
  if (version_id.empty()) return std::string();
  return (appended ? "&versionId=" : "?versionId=") + EscapeQueryBreakers(version_id);
}
