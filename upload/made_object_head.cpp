/*
 * Reads back an object the put made and checks it: HeadMadeObject marks its result so that a 404
 * line gives no key advice, and ShowsMadeObject needs the size and one known ETag to match.
 */
#include "upload/made_object_head.hpp"

#include <algorithm>

#include "foundation/etag_identity.hpp"
#include "s3client/aws_client.hpp"

AWS_S3_Object HeadMadeObject(AWS& client, const std::string& bucket, const std::string& key,
                             AWS_RESULT_DATA& result, HttpHandle* connection) {
  AWS_S3_Object object = client.HeadObject(bucket, key, "", nullptr, result, connection);
  result.key_just_made = true;
  return object;
}

bool ShowsMadeObject(const AWS_S3_Object& seen, int64_t size,
                     const std::vector<std::string>& etags) {
  // A negative size never matches.
  if (size < 0 || seen.Size != static_cast<uint64_t>(size)) return false;
  return std::any_of(etags.begin(), etags.end(), [&seen](const std::string& etag) {
    return !etag.empty() && SameETag(etag, seen.ETag);
  });
}
