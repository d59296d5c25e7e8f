#include "upload/acl_put_back_text.hpp"

#include "s3client/acl_grant_headers.hpp"

namespace {

// The ACL's name in the line: the one -keep kept, or the one a continued
// upload was started with.
struct AclWords {
  std::string had;        // "it had"
  std::string sent_with;  // the request it cannot be sent with
};

AclWords WordsOf(const JobAcl& acl) {
  if (acl.origin == JobAcl::Origin::kStartedUpload) {
    return {"its upload was started with", "the copy onto itself"};
  }
  return {"it had", "the upload"};
}

// "If the upload was stored, " or "If the copy onto itself was made, ":
// the request whose outcome is not known.
std::string Hedge(const JobAcl& acl) {
  return acl.origin == JobAcl::Origin::kStartedUpload ? "If the copy onto itself was made, "
                                                      : "If the upload was stored, ";
}

}  // namespace

std::string AclNotPutBackText(const std::string& bucket, const std::string& key, const JobAcl& acl,
                              const std::string& stopped) {
  using Held = JobAcl::Held;
  if (!acl.PutBackPending()) return std::string();
  const std::string object = bucket + "/" + key;
  const AclWords words = WordsOf(acl);
  const std::string document = AclDocumentOnOneLine(acl.put_back);
  const std::string the_acl = ". The ACL " + words.had + ": " + document;
  switch (acl.held) {
    case Held::kNothingMade:
    case Held::kPutBack:
      return std::string();
    case Held::kStartAcl:
      return object + " keeps the ACL " + words.had + ": the copy onto itself was not made.";
    case Held::kOtherObject:
      return object + " holds another object now, not the uploaded file: the ACL " + words.had +
             " was not put on it" + the_acl;
    case Held::kPutBackUnknown:
      return object + " holds the uploaded file; the ACL " + words.had + " cannot be sent with " +
             words.sent_with + " (" + acl.refusal + "), and " + stopped + the_acl;
    case Held::kOwnerOnly:
    case Held::kOwnerOnlyIfMade:
      break;
  }
  const bool hedged = acl.held == Held::kOwnerOnlyIfMade;
  std::string text = (hedged ? Hedge(acl) : std::string()) + object +
                     " holds the uploaded file with its owner's grants only, not the ACL " +
                     words.had + ": that ACL cannot be sent with " + words.sent_with + " (" +
                     acl.refusal + "), and " + stopped;
  // Where the copy onto itself was not made, the object keeps the ACL it
  // was started with.
  if (hedged && acl.origin == JobAcl::Origin::kStartedUpload) {
    text += "; if it was not, " + object + " keeps that ACL";
  }
  return text + the_acl;
}
