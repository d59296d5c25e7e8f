#pragma once
#include <string>

#include "s3client/result_data.hpp"
#include "upload/job_acl.hpp"

// What is left to put on the object after its stamping copy was refused: the
// object an upload another command started, which the put continues, keeps
// the ACL that start gave it (no copy took it off), which is the one read to
// be put back after the copy: nothing is put back, as when no copy is due.
// A put's own upload gets what it would get after any copy.
void NoteStampCopyRefused(JobAcl& acl);

// Whether the service refused the stamping copy of the checked upload and
// left the object as it was: as not implemented (501), or for its condition
// while a look showed the upload's ETag and no copy made (a gateway that
// compares the condition as text).
bool StampCopyRefused(const AWS_RESULT_DATA& result);

// What a put learns from the refusals of its stamping copies (the copy onto
// itself that re-hashes an object uploaded in parts). The objects a put
// starts itself all go up with the same settings, its encryption among them:
// the refusal of one tells that the service refuses the others too, so they
// are not copied. An upload another command started, which the put
// continues, may have gone up otherwise: its refusal tells nothing of the
// others, nor theirs of it, and it is always tried.
class StampCopyRefusals {
 public:
  // Whether the copy of an object of that origin is skipped.
  bool Skips(JobAcl::Origin origin) const;
  // Notes a refusal of the copy of an object of that origin; true when the
  // put's own objects are skipped from now on and were not before.
  bool Note(JobAcl::Origin origin);

 private:
  bool own_starts_refused_ = false;
};

// The warning for a refused stamping copy of bucket/key (a file uploaded
// whole, and counted so), which keeps `parts_etag`; `none_further`: no
// further object of the put is copied onto itself.
std::string StampRefusalWarning(const std::string& endpoint, const std::string& bucket,
                                const std::string& key, const std::string& parts_etag,
                                const AWS_RESULT_DATA& result, bool none_further);

// Whether the service answered the read of a continued upload's ACL with an
// error of its own (moto, for one, fails to read the ACL of an object made
// from an upload started without one). The object is the checked upload;
// a copy onto itself that could not carry the ACL the upload's start gave it
// would take that ACL off, so it is not made, and the file is stored whole.
// A read that got no reply stays the file's error.
bool StartAclReadRefused(const AWS_RESULT_DATA& result);

// The warning for such an object, bucket/key, which keeps `parts_etag`.
std::string StartAclUnreadWarning(const std::string& bucket, const std::string& key,
                                  const std::string& parts_etag, const AWS_RESULT_DATA& result);
