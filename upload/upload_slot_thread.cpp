#include "upload/upload_slot_thread.hpp"

#include "s3client/aws_client.hpp"
#include "s3client/trace_log.hpp"
#include "upload/put_object.hpp"

int PutObjectMulti(UPLOAD_THREAD_PARMS& job) {
  CFunctionTrace trace("PutObjectMulti(508)");
  if (job.NoTransfer) return 0;
  PutObject(*job.Client, job.Bucket, job.Key, job.CannedACL, job.Encryption, job.StorageClass,
            job.Metadata, job.LocalPath, job.EmptyBody, job.Part, job.MD5Index, job.DuplicatedFrom,
            job.Condition, &job.Skipped, *job.IO, job.Connection);
  return job.IO->RequestFailure() ? 1 : 0;
}
