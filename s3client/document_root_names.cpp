/*
 * Maps the document element names written by local servers to S3's names. An exact table is tried
 * first; otherwise a trailing "Response" becomes "Result". NamesDocument accepts either the name
 * as written or its mapping.
 */
#include "s3client/document_root_names.hpp"

#include <utility>

namespace {

constexpr std::string_view kResponse = "Response";

// S3's configuration documents and moto's names for them.
constexpr std::pair<std::string_view, std::string_view> kConfigurationNames[] = {
    {"VersioningConfiguration", "GetBucketVersioningResponse"},
    {"AccelerateConfiguration", "GetBucketAccelerateConfigurationResponse"},
    {"NotificationConfiguration", "GetBucketNotificationResponse"},
};

}  // namespace

std::string S3DocumentName(std::string_view written) {
  for (const auto& [s3_name, local_name] : kConfigurationNames) {
    if (written == local_name) return std::string(s3_name);
  }
  // The size check keeps a bare "Response" unchanged. Example: "ListPartsResponse" becomes
  // "ListPartsResult".
  if (written.size() > kResponse.size() && written.ends_with(kResponse)) {
    written.remove_suffix(kResponse.size());
    return std::string(written) + "Result";
  }
  return std::string(written);
}

bool NamesDocument(std::string_view written, std::string_view expected) {
  return written == expected || S3DocumentName(written) == expected;
}
