#pragma once
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/kept_acl_texts.hpp"

// The ACL of the object a put job makes: what the requests that make the
// object send, what is put on it after them, where that came from, and what
// the object is known to hold now, so that an error line says only that.
struct JobAcl {
  enum class Origin {
    kCommand,  // the command's own -cacl and ACL entries
    kKept,     // the ACL of the object the upload replaces (-keep)
    // The ACL a continued upload was started with, by another command: read
    // from the completed object before its copies onto itself...
    kStartedUpload,
    kStartedUnread,  // ...and not read yet.
  };
  // What the object under the key holds, as far as the ACL to put back goes.
  using Held = KeptAclHeld;

  Origin origin = Origin::kCommand;
  // The ACL headers (x-amz-acl, x-amz-grant-*) the requests that make the
  // object send, its copies onto itself included.
  HeaderMap headers;
  // An ACL those headers cannot carry, put on the object after it is made
  // (after its copies onto itself), and why they cannot carry it.
  std::string put_back;
  std::string refusal;
  Held held = Held::kNothingMade;

  bool PutBackPending() const { return !put_back.empty(); }
};
