#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The sentences a failure line says when a copy of an object the program had
// read found another writer's object under the source's key: the service
// refused the copy for its condition, or the copy's reply names another
// object. Copies onto themselves (setmeta, an upload's) and copies to
// another key say it in the same words.

struct CopiedSubject {
  std::string source;     // bucket/key
  std::string target;     // bucket/key; the source's for a copy onto itself
  std::string read_etag;  // the ETag the copy was conditioned on
  std::string name;       // how the object read is named: "the object read"
  // The ACL read of the source to go onto the copy: named, as the line may
  // be the only place it is still written ("" when the caller names it).
  std::string acl_document;
};

// What became of the ACL headers a copy of another writer's object carried.
enum class CarriedAcl {
  kNone,      // none: the copy holds its owner's grants only
  kTakenOff,  // taken off again with x-amz-acl: private
  kStillOn,   // taking them off failed
};

struct CarriedAclOutcome {
  CarriedAcl state = CarriedAcl::kNone;
  std::string headers;  // as sent: "x-amz-grant-read: uri=..."
  std::string error;    // why taking them off failed
};

// The copy was refused for its condition (412): nothing was copied.
std::string SourceChangedText(const CopiedSubject& subject);

// The copy was refused for its condition (412), but the source still has the
// ETag read: the refusal had another cause, and nothing was copied, unless
// an earlier send whose outcome was not told made the copy (maybe_made).
std::string ConditionRefusedText(const CopiedSubject& subject, bool maybe_made);

// The copy was refused for its condition (412), and the source could not be
// read after (look_error: that read's error): what it holds is not known.
// acl_said_after: the caller says what a copy made holds of the ACL, which
// is then not named here when the copy may have been made.
std::string UnreadAfterRefusalText(const CopiedSubject& subject, const std::string& look_error,
                                   bool maybe_made, bool acl_said_after);

// The copy's reply names reply_etag, none of `expected`: the copy took
// another writer's object.
std::string OtherObjectCopiedText(const CopiedSubject& subject, const std::string& reply_etag,
                                  const std::vector<std::string>& expected,
                                  const CarriedAclOutcome& carried);

// The service made the copy an empty object (0 bytes) of one that held
// source_size bytes when read. swift_large: the header by which that object
// showed itself a Swift large object ("" for none).
std::string EmptyCopyText(const CopiedSubject& subject, uint64_t source_size,
                          const std::string& swift_large, const CarriedAclOutcome& carried);

// The copy's reply names the MD5 of nothing for an object that held
// source_size bytes when read, and the copy could not be read after it.
std::string EmptyCopyUnreadText(const CopiedSubject& subject, uint64_t source_size);

// The object read showed itself a Swift large object (swift_large: the
// header of its HEAD that showed it), whose copy with its metadata replaced
// the service would make an empty object: no copy was sent.
std::string SwiftLargeNotCopiedText(const CopiedSubject& subject, const std::string& swift_large);

// The copy of an object that showed itself a Swift large object was refused
// for its condition though the object still has the ETag read: what a
// service may judge that condition by, and what copies it.
std::string SwiftLargeConditionText(const CopiedSubject& subject, const std::string& swift_large);
