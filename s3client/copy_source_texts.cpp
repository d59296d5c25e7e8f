/*
 * Builds the sentences of failure lines from a CopiedSubject. SelfCopy and CopyNoun choose between
 * the wording for a copy onto itself and for a copy to another key. CarriedText tells what became
 * of the ACL headers the copy carried. AclNotGiven and AclTail append the ACL read of the source
 * when acl_document is non-empty. RefusedCopyOutcome says whether a refused copy may still exist.
 * Each tail starts with its own punctuation or space, so the public functions can join the pieces
 * directly.
 */
#include "s3client/copy_source_texts.hpp"

#include "s3client/acl_grant_headers.hpp"

namespace {

// Appended by SwiftLargeNotCopiedText after its outcome sentence.
constexpr const char* kSwiftLargeWay =
    "copy -keep:meta copies it whole, with its metadata as it is; its metadata can be changed "
    "through the Swift API.";

// An exact comparison of the bucket/key strings, since a copy onto itself is given the source's
// name as its target.
bool SelfCopy(const CopiedSubject& subject) {
  return subject.source == subject.target;
}

std::string CopyNoun(const CopiedSubject& subject) {
  return SelfCopy(subject) ? "copy onto itself" : "copy";
}

// "not the ETag 'E' of the object read" or "none of the ETags a copy of the
// uploaded file can show ('A', 'B')".
std::string NotExpected(const CopiedSubject& subject, const std::vector<std::string>& expected) {
  if (expected.size() == 1) return "not the ETag '" + expected.front() + "' of " + subject.name;
  std::string list;
  // Only the first ETag goes without a comma, so {"A", "B"} becomes "'A', 'B'".
  for (const std::string& etag : expected) list += (list.empty() ? "'" : ", '") + etag + "'";
  return "none of the ETags a copy of " + subject.name + " can show (" + list + ")";
}

std::string CarriedText(const CarriedAclOutcome& carried) {
  // kStillOn breaks out of the switch to the final return, the only one that uses the headers and
  // the error.
  switch (carried.state) {
    case CarriedAcl::kNone:
      return ", with its owner's grants only";
    case CarriedAcl::kTakenOff:
      return "; the grants the copy carried were taken off it again, and it holds its owner's "
             "grants only";
    case CarriedAcl::kStillOn:
      break;
  }
  // The text begins with ";" and has no closing period, because the callers add the period.
  return "; the copy carried " + carried.headers + ", and taking that off again failed (" +
         carried.error + "): it may grant it still, which setacl with -cacl:private takes off";
}

// Names the ACL that was not given to the copy, when the caller does not.
std::string AclNotGiven(const CopiedSubject& subject, const std::string& who) {
  // Returns "." when there is no ACL to name, so the caller's sentence ends either way. Otherwise
  // the sentence goes on and closes with the ACL document.
  if (subject.acl_document.empty()) return ".";
  return ", and " + who + " was not given the ACL " + subject.name +
         " had. That ACL: " + AclDocumentOnOneLine(subject.acl_document);
}

// After a copy whose carried grants are told: the ACL that was to go onto
// it and did not, named ("" when the caller names it).
std::string AclTail(const CopiedSubject& subject, const CarriedAclOutcome& carried) {
  if (subject.acl_document.empty()) return "";
  const std::string document = AclDocumentOnOneLine(subject.acl_document);
  // Grants that could not be taken off again may be those of that ACL.
  if (carried.state == CarriedAcl::kStillOn) {
    return " The ACL " + subject.name + " had: " + document;
  }
  // "It" for a copy onto itself, because its target is the source already named.
  const std::string copy = SelfCopy(subject) ? std::string("It") : subject.target;
  return " " + copy + " was not given the ACL " + subject.name + " had. That ACL: " + document;
}

// Where the object copied showed itself a Swift large object: what copies it.
std::string SwiftLargeText(const CopiedSubject& subject, const std::string& swift_large) {
  // An empty swift_large means the object did not show itself a Swift large object, and nothing is
  // added.
  if (swift_large.empty()) return "";
  // For a copy onto itself the object has been rewritten, so its HEAD is told in the past tense.
  const bool self = SelfCopy(subject);
  return " " + subject.source + (self ? " was" : " is") + " a Swift large object (its HEAD " +
         (self ? "showed " : "shows ") + swift_large +
         "), which the service copies whole only with its metadata as it is: copy -keep:meta "
         "copies it whole.";
}

// What became of the copy that the service refused: none was made by that
// send, but one before it whose outcome was not told may have made it.
std::string RefusedCopyOutcome(const CopiedSubject& subject, bool maybe_made) {
  // maybe_made wins over the self-copy wording: the refused send made nothing, but an earlier send
  // may have.
  if (maybe_made) {
    return "An earlier send of the " + CopyNoun(subject) +
           ", whose outcome was not told, may have made it.";
  }
  return SelfCopy(subject) ? "It was not copied." : "No copy was made.";
}

}  // namespace

// The opening ends with ". ", and the sentence after it is closed by AclNotGiven's "." or its ACL
// text.
std::string SourceChangedText(const CopiedSubject& subject) {
  const std::string opening = subject.source + " holds another writer's object now, not " +
                              subject.name + ": its ETag is no longer '" + subject.read_etag +
                              "', and the service refused the " + CopyNoun(subject) + " for that. ";
  if (SelfCopy(subject)) return opening + "It was not copied" + AclNotGiven(subject, "it");
  return opening + "No copy was made" + AclNotGiven(subject, subject.target);
}

// Names no ACL: only SourceChangedText, UnreadAfterRefusalText and the texts for copies that were
// made append acl_document.
std::string ConditionRefusedText(const CopiedSubject& subject, bool maybe_made) {
  return subject.source + " still holds " + subject.name + " (its ETag is still '" +
         subject.read_etag + "'), yet the service refused the " + CopyNoun(subject) +
         " for its condition on that ETag: the object meets it, so the refusal has another cause "
         "than a change of the object. " +
         RefusedCopyOutcome(subject, maybe_made);
}

std::string UnreadAfterRefusalText(const CopiedSubject& subject, const std::string& look_error,
                                   bool maybe_made, bool acl_said_after) {
  std::string text = subject.source + " could not be read after the service refused the " +
                     CopyNoun(subject) + " for its condition on the ETag '" + subject.read_etag +
                     "' (" + look_error + "): whether it still holds " + subject.name +
                     " is not known, and nothing more was done. " +
                     RefusedCopyOutcome(subject, maybe_made);
  // The ACL is left out when there is none. It is also left out when a copy may exist and the
  // caller says later what that copy holds.
  if (subject.acl_document.empty() || (maybe_made && acl_said_after)) return text;
  return text + " The ACL " + subject.name + " had: " + AclDocumentOnOneLine(subject.acl_document);
}

std::string OtherObjectCopiedText(const CopiedSubject& subject, const std::string& reply_etag,
                                  const std::vector<std::string>& expected,
                                  const CarriedAclOutcome& carried) {
  // NotExpected supplies either the single-ETag phrase or the list phrase, after the reply's ETag.
  std::string text = "The " + CopyNoun(subject) + " names the ETag '" + reply_etag + "', " +
                     NotExpected(subject, expected) + ": another writer's object had replaced " +
                     subject.source + ", and ";
  // For a copy onto itself, the other writer's object has been rewritten in place under this
  // account. Otherwise the target holds a copy of it.
  if (SelfCopy(subject)) {
    text += "the copy rewrote that object, which is this account's now";
  } else {
    text += subject.target + " holds a copy of that object";
  }
  // CarriedText begins with "," or ";" and continues the sentence before its period. AclTail
  // begins with a space, or is "".
  return text + CarriedText(carried) + "." + AclTail(subject, carried);
}

std::string EmptyCopyText(const CopiedSubject& subject, uint64_t source_size,
                          const std::string& swift_large, const CarriedAclOutcome& carried) {
  // Written in decimal, so source_size 1048576 gives "1048576 bytes".
  const std::string bytes = std::to_string(source_size) + " bytes";
  std::string text;
  if (SelfCopy(subject)) {
    text = "The service made the copy of " + subject.target + " onto itself an empty object, " +
           "where " + subject.name + " held " + bytes + ": " + subject.target +
           " is now empty (0 bytes)";
  } else {
    text = "The service made an empty copy of " + subject.source + ", which held " + bytes +
           " when read: " + subject.target + " holds 0 bytes";
  }
  // SwiftLargeText goes before AclTail, so the way to copy the object whole comes ahead of the ACL
  // that was not given.
  return text + CarriedText(carried) + "." + SwiftLargeText(subject, swift_large) +
         AclTail(subject, carried);
}

// The target could not be read, so its emptiness is stated only as possible.
std::string EmptyCopyUnreadText(const CopiedSubject& subject, uint64_t source_size) {
  return "The " + CopyNoun(subject) + " names the MD5 of nothing as its ETag, where " +
         subject.source + " held " + std::to_string(source_size) + " bytes when read, and " +
         subject.target + " could not be read after it: it may be empty" +
         AclNotGiven(subject, SelfCopy(subject) ? "it" : subject.target);
}

// Passes maybe_made as false, because no copy was sent at all.
std::string SwiftLargeNotCopiedText(const CopiedSubject& subject, const std::string& swift_large) {
  return subject.source + " is a Swift large object (its HEAD shows " + swift_large +
         "), whose copy through S3 with its metadata replaced would be empty. " +
         RefusedCopyOutcome(subject, false) + " " + kSwiftLargeWay;
}

std::string SwiftLargeConditionText(const CopiedSubject& subject, const std::string& swift_large) {
  return subject.source + " is a Swift large object (its HEAD shows " + swift_large +
         "), and a service may judge the condition of its copy against its manifest, not the "
         "ETag its HEAD shows (RGW does): copy -keep:meta, which sends no condition, copies it "
         "whole, with its metadata as it is.";
}
