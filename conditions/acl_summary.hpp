#pragma once
#include <map>
#include <string>

// What an object's grants say as a whole: grantee -> permissions joined by
// "," in document order (the listing's form).
struct AclSummary {
  std::string text;             // grantee:permissions|grantee:permissions ... in grantee order
  bool is_private = false;      // the owner's FULL_CONTROL and nothing else
  bool is_public_read = false;  // that and AllUsers READ
  bool is_public_read_write = false;  // that and AllUsers READ,WRITE
};

// Grantees and permissions compare without regard to case. No grants (the
// list was not fetched) make all three tests false.
AclSummary SummarizeAcl(const std::map<std::string, std::string>& grants,
                        const std::string& owner_display_name);
