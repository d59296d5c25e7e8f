#pragma once
#include <string>

// An account as an ACL document names it: its canonical ID and, where the
// service gives one, its display name.
struct AclOwner {
  std::string id;
  std::string display_name;
};
