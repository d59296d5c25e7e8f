#pragma once
#include <string>

#include "upload/job_acl.hpp"

// What a file's error says of its object when the ACL that was to be put on
// it after it was made (one that grant headers cannot carry) is not known to
// be on it: what the object holds as far as that is known (acl.held), why the
// ACL is not on it (`stopped`, as "putting it back failed"), and the ACL
// itself, so that nothing the user had is lost. Empty when there is nothing
// to say: no ACL to put back, none made yet, or the ACL is on the object.
std::string AclNotPutBackText(const std::string& bucket, const std::string& key, const JobAcl& acl,
                              const std::string& stopped);
