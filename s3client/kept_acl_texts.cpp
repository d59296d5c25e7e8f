/*
 * Builds the sentences a failure line adds when a kept ACL, which grant headers cannot carry, may
 * not be on its object. KeptAclNotOnText picks a wording for each KeptAclHeld state, and
 * CopyAclNotOnText and SelfCopyAclNotOnText do the same for copies. These share the small builders
 * here, so every line ends with the ACL document itself.
 */
#include "s3client/kept_acl_texts.hpp"

#include "s3client/acl_grant_headers.hpp"

namespace {

// Follows "whether ..." and finishes that clause for outcomes no reply reported.
constexpr const char* kUnknown =
    " is not known (no reply told how it ended, and the ACL could not be read back)";
// A put-back refused on an object just made: another account's object may
// have taken the key since, and that is not said to hold what was made.
constexpr const char* kOrReplaced = ", or another writer's object that has replaced it since";

// Ends a sentence and adds the ACL, flattened to one line by AclDocumentOnOneLine. With had "it
// had", it appends ". The ACL it had: " and then the document.
std::string TheAcl(const std::string& had, const std::string& document) {
  return ". The ACL " + had + ": " + AclDocumentOnOneLine(document);
}

// Yields "that ACL cannot be sent with the upload (REFUSAL), and ", which the caller finishes with
// what stopped the put-back.
std::string CannotBeSent(const KeptAclSubject& subject) {
  return "that ACL cannot be sent with " + subject.made_by + " (" + subject.refusal + "), and ";
}

// No object under the key: nothing holds what was made, nor its ACL.
std::string GoneText(const KeptAclSubject& subject, const std::string& known) {
  // With an empty known it reads "No object is under b/k now: the ACL it had, ... was not put
  // back. The ACL it had: ...". A non-empty known is placed before the ACL clause and joined with
  // ", and ".
  return "No object is under " + subject.object +
         " now: " + (known.empty() ? std::string() : known + ", and ") + "the ACL " + subject.had +
         ", which cannot be sent with " + subject.made_by + " (" + subject.refusal +
         "), was not put back" + TheAcl(subject.had, subject.document);
}

std::string OwnerOnlyText(const KeptAclSubject& subject, KeptAclHeld held,
                          const std::string& stopped) {
  // With kOwnerOnlyIfMade the text starts with the subject's hedge, such as "If the upload was
  // stored, ", because whether the object was rewritten is not known.
  const bool hedged = held == KeptAclHeld::kOwnerOnlyIfMade;
  std::string text = (hedged ? subject.hedge : std::string()) + subject.object + " holds " +
                     subject.made + " with its owner's grants only" +
                     (held == KeptAclHeld::kPutBackRefused ? kOrReplaced : "") + ", not the ACL " +
                     subject.had + ": " + CannotBeSent(subject) + stopped;
  // When a continued upload has not yet been copied onto itself, the hedge's other branch is
  // spelled out: the object still keeps its start ACL.
  if (hedged && subject.kept_until_copied) {
    text += "; if it was not, " + subject.object + " keeps that ACL";
  }
  return text + TheAcl(subject.had, subject.document);
}

}  // namespace

std::string RefusedUnderFormerOwnerText(const std::string& where) {
  return "the bucket list, which names the requester, could not be read, so it went " + where +
         " and was refused";
}

std::string KeptAclNotOnText(const KeptAclSubject& subject, KeptAclHeld held,
                             const std::string& stopped) {
  switch (held) {
    // These two states give an empty string, which tells the caller to add nothing.
    case KeptAclHeld::kNothingMade:
    case KeptAclHeld::kPutBack:
      return std::string();
    case KeptAclHeld::kStartAcl:
      return subject.object + " keeps the ACL " + subject.had +
             ": the copy onto itself was not made.";
    case KeptAclHeld::kOtherObject:
      return subject.object + " holds another object now, not " + subject.made + ": the ACL " +
             subject.had + " was not put on it" + TheAcl(subject.had, subject.document);
    // For kGone, stopped carries what is known of the object made, not why the put-back stopped.
    case KeptAclHeld::kGone:
      return GoneText(subject, stopped);
    case KeptAclHeld::kUnread:
      return "Whatever " + subject.object + " holds now, the ACL " + subject.had +
             " was not put on it: " + CannotBeSent(subject) + stopped +
             (subject.kept_until_copied ? "; if it still holds " + subject.made +
                                              " and the copy onto itself was not made, it keeps "
                                              "that ACL"
                                        : "") +
             TheAcl(subject.had, subject.document);
    case KeptAclHeld::kPutBackUnknown:
      return subject.object + " holds " + subject.made + "; the ACL " + subject.had +
             " cannot be sent with " + subject.made_by + " (" + subject.refusal + "), and " +
             stopped + TheAcl(subject.had, subject.document);
    // The four owner-only states fall out of the switch and share OwnerOnlyText. That function
    // adds the hedge, the "or replaced" clause, or neither, depending on held.
    case KeptAclHeld::kOwnerOnly:
    case KeptAclHeld::kOwnerOnlyIfMade:
    case KeptAclHeld::kPutBackRefused:
    case KeptAclHeld::kPutBackRefusedUnderFormerOwner:
      break;
  }
  return OwnerOnlyText(subject, held, stopped);
}

std::string CopyAclNotOnText(const std::string& source, const std::string& target,
                             const std::string& refusal, KeptAclHeld held) {
  // The parenthesis is left open so that each case closes it before going on with its own clause.
  const std::string cannot = "the ACL of " + source + " cannot be sent with the copy (" + refusal;
  const std::string keeps = source + " keeps its ACL.";
  switch (held) {
    case KeptAclHeld::kOwnerOnlyIfMade:
      return "If the copy was made, the copy " + target +
             " holds its owner's grants only: " + cannot +
             "), and it was not put on the copy, as the copy failed. " + keeps;
    case KeptAclHeld::kPutBackUnknown:
      return "The copy " + target + " was made: " + cannot +
             "), and whether putting it on the copy afterwards was carried out" + kUnknown + ". " +
             keeps;
    case KeptAclHeld::kPutBackRefused:
      return "The copy " + target + " holds its owner's grants only" + kOrReplaced + ": " + cannot +
             "), and putting it on the copy afterwards was refused. " + keeps;
    case KeptAclHeld::kPutBackRefusedUnderFormerOwner:
      return "The copy " + target + " holds its owner's grants only: " + cannot + "), and " +
             RefusedUnderFormerOwnerText("on the copy under the owner of " + source) + ". " + keeps;
    case KeptAclHeld::kGone:
      return "No object is under " + target + " now: the copy was deleted since it was made, " +
             "and the ACL of " + source + ", which cannot be sent with the copy (" + refusal +
             "), was not put on it. " + keeps;
    // Every state not named above, kOwnerOnly among them, gets the wording for a put-back that
    // failed.
    default:
      return "The copy " + target + " holds its owner's grants only: " + cannot +
             "), and putting it on the copy afterwards failed. " + keeps;
  }
}

std::string SelfCopyAclNotOnText(const std::string& target, const std::string& refusal,
                                 const std::string& document, KeptAclHeld held) {
  // Unlike the copy texts, these name no source; the ACL lives only in the document appended to
  // the line.
  const std::string cannot = "its ACL cannot be sent with the copy (" + refusal + "), and ";
  const std::string the_acl = TheAcl("it had", document);
  switch (held) {
    case KeptAclHeld::kOwnerOnlyIfMade:
      return "If the copy was made, " + target + " holds its owner's grants only: " + cannot +
             "it was not put back, as the copy failed" + the_acl;
    case KeptAclHeld::kPutBackUnknown:
      return target + " was copied onto itself: " + cannot +
             "whether putting it back afterwards was carried out" + kUnknown + the_acl;
    case KeptAclHeld::kPutBackRefused:
      return target + " was copied onto itself and holds its owner's grants only" + kOrReplaced +
             ": " + cannot + "putting it back afterwards was refused" + the_acl;
    case KeptAclHeld::kPutBackRefusedUnderFormerOwner:
      return target + " was copied onto itself and holds its owner's grants only: " + cannot +
             RefusedUnderFormerOwnerText("back under its former owner") + the_acl;
    case KeptAclHeld::kGone:
      return "No object is under " + target + " now: it was deleted since it was copied onto " +
             "itself, and its ACL, which cannot be sent with the copy (" + refusal +
             "), was not put back" + the_acl;
    // States not named above, kOwnerOnly included, read as a put-back that failed.
    default:
      return target + " was copied onto itself and holds its owner's grants only: " + cannot +
             "putting it back afterwards failed" + the_acl;
  }
}
