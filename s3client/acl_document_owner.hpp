#pragma once
#include <array>
#include <optional>
#include <set>
#include <string>

#include "s3client/xml_tree.hpp"

// An object rewritten by another account than its owner becomes that
// account's, and S3 refuses an ACL document that names any other Owner than
// the object's own: an ACL kept from before is put back under the owner the
// object has now.

// The kept AccessControlPolicy document with the given Owner (its ID, and
// its display name unless empty) in place of its own, or first when it has
// none; everything else it holds is written back as it was (every Grant,
// its grantee's type and names, in document order), in S3's namespace.
// Every text is escaped, so that no ID can add markup of its own. Nothing
// when the text is not an AccessControlPolicy document.
std::optional<std::string> AclDocumentWithOwner(const std::string& document,
                                                const std::string& owner_id,
                                                const std::string& owner_display_name);

// The grants a policy lists, each once, as its grantee (ID, URI and e-mail
// address) and permission, blanks around each trimmed: two lists grant the
// same when their sets are equal, whatever their order and repeats. Display
// names and the grantee's type are left out: a service adds or drops them.
using AclGrant = std::array<std::string, 4>;  // ID, URI, e-mail address, permission
std::set<AclGrant> AclGrantSet(const XmlTree& policy);
