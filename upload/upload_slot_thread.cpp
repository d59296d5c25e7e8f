#include "upload/upload_slot_thread.hpp"

#include "s3client/aws_client.hpp"
#include "s3client/trace_log.hpp"
#include "upload/acl_put_back_text.hpp"
#include "upload/put_object.hpp"

int PutObjectMulti(UPLOAD_THREAD_PARMS& job) {
  CFunctionTrace trace("PutObjectMulti(508)");
  if (job.NoTransfer) return 0;
  // A whole-object upload whose ACL is to be put back after it: should it
  // fail once the service may have stored it, the object may hold its
  // owner's grants only. (A part makes no object.)
  std::string stored_remark;
  if (job.Acl.PutBackPending() && job.Part.UploadId.empty()) {
    JobAcl if_stored = job.Acl;
    if_stored.held = JobAcl::Held::kOwnerOnlyIfMade;
    stored_remark = AclNotPutBackText(job.Bucket, job.Key, if_stored,
                                      "it was not put back, as the upload failed");
  }
  PutObject(*job.Client, job.Bucket, job.Key, job.CannedACL, job.Encryption, job.StorageClass,
            job.Metadata, job.LocalPath, job.EmptyBody, job.Part, job.MD5Index, job.DuplicatedFrom,
            job.Condition, &job.Skipped, *job.IO, job.Connection, stored_remark);
  return job.IO->RequestFailure() ? 1 : 0;
}
