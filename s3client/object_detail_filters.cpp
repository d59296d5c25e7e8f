/*
 * Filters header maps and ACL grants by wildcard patterns, keeping an entry when any one pattern
 * matches its name.
 */
#include "s3client/object_detail_filters.hpp"

#include "foundation/wildcards.hpp"

namespace {

bool MatchesAny(const WildcardList& patterns, const std::string& text) {
  for (const std::string& pattern : patterns) {
    if (WildcardMatch(pattern, text)) return true;
  }
  return false;
}

}  // namespace

HeaderMap SelectHeaders(const HeaderMap& headers, const WildcardList& patterns) {
  HeaderMap kept;
  for (const auto& [name, value] : headers) {
    if (MatchesAny(patterns, name)) kept.emplace(name, value);
  }
  return kept;
}

void FilterGrants(AWS_S3_ACL& acl, const WildcardList* filter) {
  // No filter or an empty one keeps every grant; otherwise a grant whose grantee matches no
  // pattern is erased.
  if (filter == nullptr || filter->empty()) return;
  std::erase_if(acl.grants, [&](const auto& grant) { return !MatchesAny(*filter, grant.first); });
}
