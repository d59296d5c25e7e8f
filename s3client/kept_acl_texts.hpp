#pragma once
#include <string>

// The sentences a failure line adds when a kept ACL that grant headers
// cannot carry is not known to be on the object it was to go back on: what
// the object holds as far as that is known, why the ACL is not on it, and
// the ACL itself (or where it still is), so that nothing the user had is
// lost. Copies and uploads say it in the same words.

// What the object under the key holds, as far as the ACL to put back goes.
enum class KeptAclHeld {
  kNothingMade,  // no object of the command is known to be stored yet
  kStartAcl,     // the uploaded file, with the ACL its upload was started with
  kOwnerOnly,    // the object made, with its owner's grants only
  // kOwnerOnly if the last request that rewrote it was carried out, which
  // is not known; else what it held before that request.
  kOwnerOnlyIfMade,
  kPutBack,         // the object made, with the ACL put back
  kPutBackUnknown,  // kOwnerOnly or kPutBack: the put-back's outcome is not known
  // kOwnerOnly, or another writer's object that replaced it: the put-back
  // was refused, as it is on another account's object.
  kPutBackRefused,
  // kOwnerOnly: the put-back went under the ACL's former owner, as the
  // requester could not be learned, and was refused.
  kPutBackRefusedUnderFormerOwner,
  kGone,         // no object under the key now: the one made was deleted since
  kOtherObject,  // another object took the key
  // Not known: a request was refused for a change of the object, which
  // could not be read after.
  kUnread,
};

// Why the ACL is not on the object after kPutBackRefusedUnderFormerOwner:
// "the bucket list, which names the requester, could not be read, so it
// went " `where` " and was refused".
std::string RefusedUnderFormerOwnerText(const std::string& where);

// The object a line is about and the ACL it was to hold.
struct KeptAclSubject {
  std::string object;   // bucket/key
  std::string made;     // what the request made: "the uploaded file"
  std::string had;      // the ACL's name: "it had", "its upload was started with"
  std::string made_by;  // the request it cannot be sent with: "the upload"
  // The request whose outcome is not known: "If the upload was stored, ".
  std::string hedge;
  // Until a copy onto itself is made the object keeps the ACL it has (a
  // continued upload's, which its start gave it).
  bool kept_until_copied = false;
  std::string refusal;   // why grant headers cannot carry it
  std::string document;  // the ACL
};

// What a line says of the subject's object (see KeptAclHeld), and why the
// ACL is not on it (`stopped`, as "putting it back failed"; for kGone what
// is known of the object made, or nothing). Empty when there is nothing to
// say: none made yet, or the ACL is on it.
std::string KeptAclNotOnText(const KeptAclSubject& subject, KeptAclHeld held,
                             const std::string& stopped);

// The same for a copy to another key (`source` keeps its ACL, which the copy
// could not carry): kOwnerOnlyIfMade after a copy whose outcome is not
// known, kOwnerOnly after a put-back that failed, kPutBackRefused (or
// kPutBackRefusedUnderFormerOwner) and kPutBackUnknown after one refused or
// not told, kGone after one that found no object.
std::string CopyAclNotOnText(const std::string& source, const std::string& target,
                             const std::string& refusal, KeptAclHeld held);

// The same for an object copied onto itself (setmeta).
std::string SelfCopyAclNotOnText(const std::string& target, const std::string& refusal,
                                 const std::string& document, KeptAclHeld held);
