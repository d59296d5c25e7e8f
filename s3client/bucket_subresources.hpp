#pragma once
#include <array>
#include <cstddef>

// The bucket configuration sub-resources, by index; getbktinfo selects them.
inline constexpr std::array<const char*, 13> S3_BUCKET_SUBRESOURCES = {
    "acl",     "cors",           "lifecycle",  "policy",  "location",   "logging",   "notification",
    "tagging", "requestPayment", "versioning", "website", "accelerate", "encryption"};

// The root element of each sub-resource's document, by the same index; the
// policy is a JSON object, not XML.
inline constexpr std::array<const char*, 13> S3_BUCKET_SUBRESOURCE_ROOTS = {
    "AccessControlPolicy",
    "CORSConfiguration",
    "LifecycleConfiguration",
    nullptr,
    "LocationConstraint",
    "BucketLoggingStatus",
    "NotificationConfiguration",
    "Tagging",
    "RequestPaymentConfiguration",
    "VersioningConfiguration",
    "WebsiteConfiguration",
    "AccelerateConfiguration",
    "ServerSideEncryptionConfiguration"};

// Index 13 and above select "acl".
inline size_t BucketSubresourceIndex(size_t index) {
  return index < S3_BUCKET_SUBRESOURCES.size() ? index : 0;
}
inline const char* BucketSubresourceName(size_t index) {
  return S3_BUCKET_SUBRESOURCES[BucketSubresourceIndex(index)];
}
