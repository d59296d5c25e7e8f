#pragma once
#include <cstdint>
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/metadata_list.hpp"
#include "s3client/s3_grants.hpp"

// An object's ACL sent with the request that makes the object (an upload,
// a multipart start, a copy) as x-amz-grant-* headers: the object then holds
// that ACL from its first moment, where a PUT ?acl after it would leave it
// with another one until then (or for good, should that request fail).

// An ACL that grant headers cannot carry goes onto an object just made by
// a few short requests after it (see acl_put_back.hpp): after Esc each may
// still run this long, rather than leave the object with its owner's grants
// only.
inline constexpr uint32_t kAclAfterMakingGraceMs = 3000;

// The grants of an AccessControlPolicy document as grant-header values
// ("id=ID", "uri=URI", "emailAddress=ADDRESS", comma-separated), or why the
// document cannot be sent so (`refusal` not empty): a grantee named neither
// by exactly one ID, URI or e-mail address, a permission S3 does not define
// or defines no object grant header for (WRITE), a name a header value
// cannot carry unambiguously (a comma, a double quote, white space or a
// character outside printable ASCII), or no grant at all.
//
// The owner's FULL_CONTROL alone (every grant is FULL_CONTROL to the
// document's own Owner ID) is what a request without any ACL header gives an
// object on every service, and the only ACL a bucket whose ACLs are disabled
// accepts: it is sent as nothing, so it gives no grants and no refusal. A
// grant that names no permission grants nothing and is passed over; grants
// that all name none leave nothing to keep either (a service's stub ACL),
// and are sent as nothing too. Any other sendable ACL gives at least one
// grant.
struct AclGrants {
  AWS_S3_Grants grants;
  std::string refusal;

  bool Sendable() const { return refusal.empty(); }
};
AclGrants GrantsOfAcl(const std::string& acl_document);

// The document on one line, as an error line shows an ACL that it may not
// lose: line ends become blanks.
std::string AclDocumentOnOneLine(std::string document);

// True for the names of the headers that set an object's ACL: x-amz-acl and
// x-amz-grant-* (in any letter case).
bool IsAclHeaderName(const std::string& name);

// Removes every header or entry that sets the ACL.
void RemoveAclHeaders(HeaderMap& headers);
void RemoveAclEntries(MetadataList& entries);

// One x-amz-grant-* header per non-empty grant list.
void SetGrantHeaders(HeaderMap& headers, const AWS_S3_Grants& grants);

// The same as "name:value" entries.
MetadataList GrantEntries(const AWS_S3_Grants& grants);

// The ACL headers a request sends: the canned ACL as x-amz-acl, then the
// entries that name an ACL header merged over it (in any letter case).
HeaderMap AclHeadersOf(const std::string& canned_acl, const MetadataList& entries);
