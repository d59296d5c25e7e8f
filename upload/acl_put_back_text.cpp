#include "upload/acl_put_back_text.hpp"

#include "s3client/acl_grant_headers.hpp"

std::string AclNotPutBackText(const UPLOAD_THREAD_PARMS& job, const std::string& stopped,
                              bool certain) {
  const std::string object = job.Bucket + "/" + job.Key;
  // A continued upload's ACL is the one its start gave it, which the copies
  // onto itself could not carry; otherwise it is the ACL -keep kept.
  const std::string had = job.AclOfStart ? "its upload was started with" : "it had";
  const std::string sent_with = job.AclOfStart ? "the copy onto itself" : "the upload";
  const std::string lead =
      certain ? object + " holds" : "If the upload was stored, " + object + " holds";
  return lead + " the uploaded file with its owner's grants only, not the ACL " + had +
         ": that ACL cannot be sent with " + sent_with + " (" + job.AclRefusal + "), and " +
         stopped + ". The ACL " + had + ": " + AclDocumentOnOneLine(job.AclPutBack);
}

std::string AclPutBackUnknownText(const UPLOAD_THREAD_PARMS& job) {
  const std::string had = job.AclOfStart ? "its upload was started with" : "it had";
  const std::string sent_with = job.AclOfStart ? "the copy onto itself" : "the upload";
  return job.Bucket + "/" + job.Key + " holds the uploaded file; the ACL " + had +
         " cannot be sent with " + sent_with + " (" + job.AclRefusal +
         "), and whether putting it back was carried out is not known (no reply told how it "
         "ended, and the ACL could not be read back). The ACL " +
         had + ": " + AclDocumentOnOneLine(job.AclPutBack);
}
