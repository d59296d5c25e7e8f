#include "upload/acl_put_back_text.hpp"

std::string AclNotPutBackText(const std::string& bucket, const std::string& key, const JobAcl& acl,
                              const std::string& stopped) {
  if (!acl.PutBackPending()) return std::string();
  // The ACL's name in the line: the one -keep kept, or the one a continued
  // upload was started with, which its copy onto itself is to carry.
  const bool started = acl.origin == JobAcl::Origin::kStartedUpload;
  KeptAclSubject subject;
  subject.object = bucket + "/" + key;
  subject.made = "the uploaded file";
  subject.had = started ? "its upload was started with" : "it had";
  subject.made_by = started ? "the copy onto itself" : "the upload";
  subject.hedge = started ? "If the copy onto itself was made, " : "If the upload was stored, ";
  subject.kept_until_copied = started;
  subject.refusal = acl.refusal;
  subject.document = acl.put_back;
  return KeptAclNotOnText(subject, acl.held, stopped);
}
