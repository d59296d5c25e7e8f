#pragma once
#include <string>

#include "s3client/http_handle.hpp"
#include "s3client/kept_acl_texts.hpp"
#include "s3client/result_data.hpp"

class AWS;

// Whether a kept ACL is on the object after it was put back.
enum class AclPutBackState {
  kOn,
  kNotOn,
  // The service refused it (403): the object under the key may be another
  // account's now, which no document naming the requester as owner fits.
  kRefused,
  // The service found no object under the key (404 NoSuchKey): the one just
  // made was deleted since.
  kGone,
  // Its request may have been carried out, and the ACL could not be read back.
  kUnknown,
};

struct AclPutBack {
  AclPutBackState state = AclPutBackState::kNotOn;
  // Unless on: the failure of the request that kept it off or left it unknown.
  AWS_RESULT_DATA failure;
  // The document went as it was read, under its former owner, because the
  // requester could not be learned: a refusal is then what it gets on an
  // object that is the requester's now.
  bool under_former_owner = false;
  // What the object just made holds after it, as a line about it says.
  KeptAclHeld Held() const {
    switch (state) {
      case AclPutBackState::kOn:
        return KeptAclHeld::kPutBack;
      case AclPutBackState::kRefused:
        return under_former_owner ? KeptAclHeld::kPutBackRefusedUnderFormerOwner
                                  : KeptAclHeld::kPutBackRefused;
      case AclPutBackState::kGone:
        return KeptAclHeld::kGone;
      case AclPutBackState::kUnknown:
        return KeptAclHeld::kPutBackUnknown;
      case AclPutBackState::kNotOn:
        break;
    }
    return KeptAclHeld::kOwnerOnly;
  }
};

// Puts a kept ACL document back on an object just made, which the request
// that made it left with its owner's grants only, with every grant of the
// kept ACL (PUT ?acl). The object a request makes is the requester's, so the
// document names the requester as its owner (AWS::Requester): the kept one
// as it was read when that is its owner already, else with the requester's
// Owner in place of its own (an object of another account rewritten by this
// one). Where the requester is not known, the kept document goes as read
// (under_former_owner).
// The owner is never read from the object: another writer may have replaced
// it since, and its ACL must stay its own. A put whose reply never told its
// outcome is settled by reading the ACL back: on when the object grants what
// was sent (as a set), not on when it grants anything else, unknown when it
// could not be read. Each request may run on for kAclAfterMakingGraceMs after
// Esc rather than leave the object without its ACL.
AclPutBack PutBackAcl(AWS& client, const std::string& bucket, const std::string& key,
                      const std::string& kept_document, HttpHandle* holder);
