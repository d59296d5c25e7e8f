#include "s3client/request_target_check.hpp"

#include <algorithm>

#include "foundation/display_text.hpp"
#include "s3client/request_header_check.hpp"

std::string EmptyKeyRefusal(const ObjectTarget& target) {
  if (!target.empty_key) return std::string();
  return "An object request with an empty key would act on the bucket " +
         DisplayText(target.bucket) + " itself: nothing was sent.";
}

std::string CopySourceRefusal(const HeaderMap& headers) {
  const auto found = FindHeaderNoCase(headers, "x-amz-copy-source");
  if (found == headers.end()) return std::string();
  const std::string& source = found->second;
  const std::size_t bucket_start = source.rfind('/', 0) == 0 ? 1 : 0;
  const std::size_t slash = source.find('/', bucket_start);
  const std::size_t query = source.find('?', bucket_start);
  const bool names_key = slash != std::string::npos && slash < query && slash + 1 < source.size() &&
                         source[slash + 1] != '?';
  if (names_key) return std::string();
  const std::size_t bucket_end = std::min(slash, query);
  return "A copy source with an empty key names the bucket " +
         DisplayText(source.substr(bucket_start, bucket_end - bucket_start)) +
         " itself: nothing was sent.";
}

std::string RefusalBeforeSending(const ObjectTarget& target, const HeaderMap& headers) {
  std::string refusal = EmptyKeyRefusal(target);
  if (refusal.empty()) refusal = CopySourceRefusal(headers);
  if (refusal.empty()) refusal = UnsendableHeadersText(headers);
  return refusal;
}
