/*
 * Checks a bucket name against the characters a URL leaves unchanged, and records the refusal of a
 * name that fails.
 */
#include "s3client/bucket_names.hpp"

#include <algorithm>

#include "s3client/result_data.hpp"

bool IsSendableBucketName(const std::string& bucket) {
  // "." and ".." are path steps: the request would reach the service root.
  if (bucket == "." || bucket == "..") return false;
  // An empty name passes, since all_of is true on an empty range.
  return std::all_of(bucket.begin(), bucket.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

void SetInvalidBucketName(AWS_RESULT_DATA& result, const std::string& bucket) {
  result.SetInternalError(kInternalErrorInvalidName,
                          "Invalid bucket name '" + bucket + "': nothing was sent.");
}
