/*
 * Refuses, before anything is sent, object requests whose key on the wire is empty or decodes to
 * text holding a NUL. Copy sources are refused on the same grounds. Each check returns a reason
 * text, or "" to let the request go. RefusalBeforeSending runs the checks in order and stops at
 * the first reason, adding the header check at the end.
 */
#include "s3client/request_target_check.hpp"

#include <algorithm>

#include "foundation/display_text.hpp"
#include "foundation/text_helpers.hpp"
#include "foundation/url_encoding.hpp"
#include "s3client/request_header_check.hpp"

namespace {

// The encoded key of an object target's resource ("bucket/" + key + query;
// an encoded key holds no "?").
std::string KeyOnTheWire(const ObjectTarget& target) {
  // For bucket "b" and resource "b/photos%2Fa.jpg?acl", start is 2 and the key is
  // "photos%2Fa.jpg". With no "?", find gives npos, and substr runs to the end.
  const std::size_t start = target.bucket.size() + 1;
  if (target.resource.size() < start) return std::string();
  return target.resource.substr(start, target.resource.find('?', start) - start);
}

}  // namespace

std::string ObjectKeyRefusal(const ObjectTarget& target) {
  if (!target.names_object) return std::string();
  const std::string encoded = KeyOnTheWire(target);
  if (encoded.empty()) {
    return "An object request with an empty key would act on the bucket " +
           DisplayText(target.bucket) + " itself: nothing was sent.";
  }
  // The key is decoded first, because "%00" becomes a NUL only after decoding.
  const std::string place = ZeroBytePlace(PercentDecode(encoded));
  if (place.empty()) return std::string();
  return "The key of an object request " + place + ": nothing was sent.";
}

std::string CopySourceRefusal(const HeaderMap& headers) {
  const auto found = FindHeaderNoCase(headers, "x-amz-copy-source");
  if (found == headers.end()) return std::string();
  const std::string& source = found->second;
  // The leading "/" is optional: "/b/k" and "b/k" both place the bucket at bucket_start.
  const std::size_t bucket_start = source.rfind('/', 0) == 0 ? 1 : 0;
  const std::size_t slash = source.find('/', bucket_start);
  const std::size_t query = source.find('?', bucket_start);
  // For "/b/?versionId=1", slash is 2 and the next character is '?', so no key is named and the
  // bucket reported is "b".
  const bool names_key = slash != std::string::npos && slash < query && slash + 1 < source.size() &&
                         source[slash + 1] != '?';
  if (!names_key) {
    // When there is neither a slash nor a query, both are npos, and the bucket runs to the end:
    // "/b" gives "b".
    const std::size_t bucket_end = std::min(slash, query);
    return "A copy source with an empty key names the bucket " +
           DisplayText(source.substr(bucket_start, bucket_end - bucket_start)) +
           " itself: nothing was sent.";
  }
  const std::string place =
      ZeroBytePlace(PercentDecode(source.substr(slash + 1, query - slash - 1)));
  if (place.empty()) return std::string();
  return "The key of a copy source " + place + ": nothing was sent.";
}

std::string RefusalBeforeSending(const ObjectTarget& target, const HeaderMap& headers) {
  // The key check runs first, then the copy source, then the headers; the first non-empty reason
  // is returned.
  std::string refusal = ObjectKeyRefusal(target);
  if (refusal.empty()) refusal = CopySourceRefusal(headers);
  if (refusal.empty()) refusal = UnsendableHeadersText(headers);
  return refusal;
}
