/*
 * Builds an AclSummary by walking the grants in the map's key order, joining each one as
 * "grantee:permissions" and sorting it into one of four classes. Each flag then requires the
 * owner's FULL_CONTROL and no grant of the other classes.
 */
#include "conditions/acl_summary.hpp"

#include <boost/algorithm/string/predicate.hpp>

using boost::algorithm::iequals;

AclSummary SummarizeAcl(const std::map<std::string, std::string>& grants,
                        const std::string& owner_display_name) {
  AclSummary summary;
  bool owner_full_control = false;
  bool public_read = false;
  bool public_read_write = false;
  bool other = false;
  for (const auto& [grantee, permissions] : grants) {
    if (!summary.text.empty()) summary.text += "|";
    summary.text += grantee + ":" + permissions;
    if (iequals(grantee, owner_display_name) && iequals(permissions, "FULL_CONTROL")) {
      owner_full_control = true;
    } else if (iequals(grantee, "AllUsers") && iequals(permissions, "READ")) {
      public_read = true;
    } else if (iequals(grantee, "AllUsers") && iequals(permissions, "READ,WRITE")) {
      public_read_write = true;
    } else {
      other = true;
    }
  }
  summary.is_private = owner_full_control && !public_read && !public_read_write && !other;
  summary.is_public_read = owner_full_control && public_read && !public_read_write && !other;
  // Example: owner "me" with {"AllUsers":"READ","me":"FULL_CONTROL"} gives text
  // "AllUsers:READ|me:FULL_CONTROL" and sets only is_public_read.
  summary.is_public_read_write = owner_full_control && public_read_write && !public_read && !other;
  return summary;
}
