#pragma once
#include <string>
#include <vector>

#include "s3client/header_map.hpp"
#include "s3client/s3_object.hpp"

// Wildcard patterns that select header names or grantees (any one matches),
// as -showmeta and -showacl give them.
using WildcardList = std::vector<std::string>;

// The headers whose names match one of the patterns (without regard to case).
HeaderMap SelectHeaders(const HeaderMap& headers, const WildcardList& patterns);

// Keeps the grants whose grantee matches one of the patterns; no list or an
// empty one keeps them all.
void FilterGrants(AWS_S3_ACL& acl, const WildcardList* filter);
