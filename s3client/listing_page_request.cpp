/*
 * Builds the query for one page of an object or version listing and sends it as a GET to the
 * bucket's URL.
 */
#include "foundation/url_encoding.hpp"
#include "s3client/aws_client.hpp"

void AWS::ListObjectsPage(const std::string& bucket, const std::string& prefix,
                          const std::string& delimiter, int32_t max_keys, bool versions,
                          const std::string& marker, const std::string& version_id_marker,
                          AWS_IO& request, HttpHandle* holder) {
  std::string query = "?prefix=" + URLEncode(prefix);
  // The delimiter goes in as given, without the URL encoding applied to the prefix and the
  // markers.
  if (!delimiter.empty()) query += "&delimiter=" + delimiter;
  // Zero leaves the page size to the service's default.
  if (max_keys != 0) query += "&max-keys=" + std::to_string(max_keys);
  if (!marker.empty()) {
    query += (versions ? "&key-marker=" : "&marker=") + URLEncode(marker);
    // The version-id marker always accompanies the key marker on a versions listing, even when it
    // is empty.
    if (versions) query += "&version-id-marker=" + URLEncode(version_id_marker);
  }
  if (versions) query += "&versions";
  Send(GetBucketURL(bucket) + query, bucket + (versions ? "/?versions" : "/"), "GET", request,
       holder);
}
