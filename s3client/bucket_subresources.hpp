#pragma once
#include <array>
#include <cstddef>

// The bucket configuration sub-resources, by index; getbktinfo selects them.
inline constexpr std::array<const char*, 13> S3_BUCKET_SUBRESOURCES = {
    "acl",     "cors",           "lifecycle",  "policy",  "location",   "logging",   "notification",
    "tagging", "requestPayment", "versioning", "website", "accelerate", "encryption"};

// Index 13 and above select "acl".
inline const char* BucketSubresourceName(size_t index) {
  return S3_BUCKET_SUBRESOURCES[index < S3_BUCKET_SUBRESOURCES.size() ? index : 0];
}
