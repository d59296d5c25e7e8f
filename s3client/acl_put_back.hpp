#pragma once
#include <string>

#include "s3client/http_handle.hpp"
#include "s3client/result_data.hpp"

class AWS;

// Whether a kept ACL is on the object after it was put back.
enum class AclPutBackState {
  kOn,
  kNotOn,
  // Its request may have been carried out, and the ACL could not be read back.
  kUnknown,
};

struct AclPutBack {
  AclPutBackState state = AclPutBackState::kNotOn;
  // Unless on: the failure of the request that kept it off or left it unknown.
  AWS_RESULT_DATA failure;
};

// Puts a kept ACL document back on an object just made, which the request
// that made it left with its owner's grants only, with every grant of the
// kept ACL, under the object's present owner: its ACL is read (GET ?acl) for
// that owner, who replaces the kept document's one (the object becomes its
// writer's when another account's is rewritten), then the document is put
// (PUT ?acl). A put whose reply never told its outcome is settled by reading
// the ACL back: on when the object grants what was sent (as a set), not on
// when it grants anything else, unknown when it could not be read. A failed
// first read sends nothing: not on. Each request may run on for
// kAclAfterMakingGraceMs after Esc rather than leave the object without its
// ACL.
AclPutBack PutBackAcl(AWS& client, const std::string& bucket, const std::string& key,
                      const std::string& kept_document, HttpHandle* holder);
