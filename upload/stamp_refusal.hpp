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

// Whether the service refused the stamping copy of the checked upload for
// its condition while the look after that refusal showed the upload's ETag
// and no copy made (a gateway that compares the condition as text): that
// look is the read that shows the upload stored.
bool StampCopyRefused(const AWS_RESULT_DATA& result);

// What a put learns from the refusals of its stamping copies (the copy onto
// itself that re-hashes an object uploaded in parts). The objects a put
// starts itself all go up with the same settings, its encryption among them:
// a refusal that is the service's rule for such a copy (501 Not Implemented,
// a condition refused over the unchanged object) tells that it refuses the
// others too, so they are not copied. Any other refusal (a policy's, a front
// end's page, a rate limiter's) may be one event: the copies stop only once
// the same refusal met two of the put's own copies in a row. An upload
// another command started, which the put continues, may have gone up
// otherwise: its refusal tells nothing of the others, nor theirs of it, and
// it is always tried. A failure on the service's side (5xx) stops nothing.
class StampCopyRefusals {
 public:
  // Whether the copy of an object of that origin is skipped.
  bool Skips(JobAcl::Origin origin) const;
  // Notes a refusal (`result`) of the copy of an object of that origin;
  // true when the put's own objects are skipped from now on and were not
  // before.
  bool Note(JobAcl::Origin origin, const AWS_RESULT_DATA& result);
  // Notes a copy of an object of that origin made.
  void NoteMade(JobAcl::Origin origin);

 private:
  bool own_starts_refused_ = false;
  // The refusal the put's last own copy met ("" after one made): its status
  // and error code.
  std::string last_refusal_;
};

// The warning for a refused stamping copy of bucket/key (a file uploaded
// whole, and counted so, as a read after the refusal showed it), which keeps
// `parts_etag`; `none_further`: no further object of the put is copied onto
// itself. A refusal that is the service's rule is said as the service's;
// any other names only the answer.
std::string StampRefusalWarning(const std::string& endpoint, const std::string& bucket,
                                const std::string& key, const std::string& parts_etag,
                                const AWS_RESULT_DATA& result, bool none_further);

// A continued upload's ACL that the service would not give (moto, for one,
// fails to read the ACL of an object made from an upload started without
// one) is not copied onto itself, which would take that ACL off: where a
// read after that refusal shows the checked upload, it is stored whole.
// The warning for such an object, bucket/key, which keeps `parts_etag`.
std::string StartAclUnreadWarning(const std::string& bucket, const std::string& key,
                                  const std::string& parts_etag, const AWS_RESULT_DATA& result);
