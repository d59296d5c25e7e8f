#include <algorithm>

#include "foundation/time_texts.hpp"
#include "foundation/url_encoding.hpp"
#include "s3client/acl_grant_headers.hpp"
#include "s3client/acl_put_back.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/bucket_names.hpp"
#include "s3client/copy_condition.hpp"
#include "s3client/copy_refusal_look.hpp"
#include "s3client/copy_source_read.hpp"
#include "s3client/copy_source_texts.hpp"
#include "s3client/empty_copy_look.hpp"
#include "s3client/kept_acl_texts.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/request_target_check.hpp"
#include "s3client/swift_large_object.hpp"

namespace {

constexpr const char* kCopyResult = "CopyObjectResult";
constexpr int32_t kStatusPreconditionFailed = 412;
constexpr const char* kNoETagLead = "The service answered the copy without naming its ETag";

// What a line says of the copy when the source's ACL, which the copy could
// not carry, is not known to be on it: the copy is left with its owner's
// grants only, never with more.
std::string AclNotOnCopyText(const std::string& source, const std::string& target,
                             const std::string& refusal, const std::string& document,
                             KeptAclHeld held) {
  if (source != target) return CopyAclNotOnText(source, target, refusal, held);
  return SelfCopyAclNotOnText(target, refusal, document, held);
}

struct CopyRequest {
  std::string source_bucket;
  std::string source_key;
  ObjectTarget target;
  std::string target_key;
  CReplyBodyIO io;
};

// Builds the copy's request (its headers, no body); false with the result
// telling why when it could not be sent.
bool PrepareCopy(AWS& client, bool copy_metadata, const std::string& canned_acl,
                 const std::string& encryption, const std::string& storage_class,
                 const MetadataList* metadata, CopyRequest& copy, AWS_RESULT_DATA& result) {
  // The source travels in a header, so the sender's check of the target's
  // bucket does not see it.
  if (!IsSendableBucketName(copy.source_bucket)) {
    SetInvalidBucketName(result, copy.source_bucket);
    return false;
  }
  copy.io.SetAbortFlagPtr(client.GetAbortFlag());
  HeaderMap& headers = copy.io.request_headers;
  if (!canned_acl.empty()) SetHeader(headers, "x-amz-acl", canned_acl, false);
  if (!encryption.empty()) SetHeader(headers, "x-amz-server-side-encryption", encryption, false);
  if (!storage_class.empty()) SetHeader(headers, "x-amz-storage-class", storage_class, false);
  if (metadata != nullptr) MergeMetadataFromList(*metadata, headers, true, false);
  SetHeader(headers, "x-amz-copy-source",
            "/" + copy.source_bucket + "/" + URLEncodeKeepingSlashes(copy.source_key), false);
  SetHeader(headers, "x-amz-metadata-directive", copy_metadata ? "COPY" : "REPLACE", false);
  copy.io.upload_length = 0;
  const std::string refusal = RefusalBeforeSending(copy.target, headers);
  if (refusal.empty()) return true;
  result.Reset();
  result.SetInternalError(kInternalErrorInvalidParameter, refusal);
  return false;
}

// Conditions the copy on the ETag read of its source, so that it takes that
// object and no other; false, with the result telling why, when the value
// cannot be sent.
bool AddCopyCondition(CopyRequest& copy, const std::string& etag, AWS_RESULT_DATA& result) {
  if (etag.empty()) return true;
  SetCopyConditionHeaders(copy.io.request_headers, etag);
  const std::string refusal = RefusalBeforeSending(copy.target, copy.io.request_headers);
  if (refusal.empty()) return true;
  result.Reset();
  result.SetInternalError(kInternalErrorInvalidParameter, refusal);
  return false;
}

// The source's ETag, read before its ACL, so that the copy takes the object
// whose ACL it carries.
bool ReadSourceETag(AWS& client, const CopyRequest& copy, CopySourceRead& read,
                    AWS_RESULT_DATA& result, HttpHandle* holder) {
  const AWS_S3_Object source =
      client.HeadObject(copy.source_bucket, copy.source_key, "", nullptr, result, holder);
  if (result.RequestFailure()) return false;
  NoteSourceHead(read, source);
  return true;
}

// The header by which the source's HEAD read before the copy showed it a
// Swift large object ("" for none, or no HEAD).
std::string SwiftLargeRead(const CopySourceRead& source) {
  return source.head ? SwiftLargeHeader(source.head->headers) : std::string();
}

// True, with the result saying what copies it, where the copy would replace
// the metadata of an object whose HEAD showed it a Swift large object: the
// service would make the copy empty, so none is sent.
bool SwiftLargeNotCopied(const CopyRequest& copy, bool copy_metadata, const CopySourceRead& source,
                         AWS_RESULT_DATA& result) {
  const std::string swift_large = SwiftLargeRead(source);
  if (copy_metadata || swift_large.empty()) return false;
  CopiedSubject subject;
  subject.source = copy.source_bucket + "/" + copy.source_key;
  subject.target = copy.target.bucket + "/" + copy.target_key;
  result.SetInternalError(kInternalErrorInternal, SwiftLargeNotCopiedText(subject, swift_large));
  return true;
}

// A copy of a Swift large object refused for its condition, which the object
// still meets: the line says what may judge it otherwise, and what copies it.
void NoteSwiftLargeCondition(const CopySourceRead& source, const CopiedSubject& subject,
                             AWS_RESULT_DATA& result) {
  const std::string swift_large = SwiftLargeRead(source);
  if (!result.refused_unchanged || swift_large.empty()) return;
  result.AppendExtraInfo(SwiftLargeConditionText(subject, swift_large));
}

bool CarriesAclHeaders(const HeaderMap& headers) {
  return std::any_of(headers.begin(), headers.end(),
                     [](const auto& header) { return IsAclHeaderName(header.first); });
}

// The ACL headers the copy carried, as a line names them ("" for none).
std::string AclHeaderLines(const HeaderMap& headers) {
  std::string lines;
  for (const auto& [name, value] : headers) {
    if (IsAclHeaderName(name)) lines += (lines.empty() ? "" : ", ") + name + ": " + value;
  }
  return lines;
}

// A copy of another writer's object keeps none of the grants it carried,
// which were meant for the object read: they are taken off at once.
CarriedAclOutcome TakeCarriedAclOff(AWS& client, const CopyRequest& copy, HttpHandle* holder) {
  CarriedAclOutcome outcome;
  outcome.headers = AclHeaderLines(copy.io.request_headers);
  if (outcome.headers.empty()) return outcome;
  AWS_RESULT_DATA result;
  client.SetObjectCannedACL(copy.target.bucket, copy.target_key, "private", result, holder,
                            kAclAfterMakingGraceMs);
  outcome.state = result.RequestFailure() ? CarriedAcl::kStillOn : CarriedAcl::kTakenOff;
  if (result.RequestFailure()) outcome.error = result.GetErrorText();
  return outcome;
}

std::string DescribeCopy(const AWS_S3_Object& object) {
  return "ETag '" + object.ETag + "', " + std::to_string(object.Size) + " bytes, last modified " +
         PTime_2_String(object.LastModified);
}

// A result whose ETag is empty names no object: the copy counts only when the
// object under the key is the one the result describes (by the modification
// time the result gives).
AWS_S3_Object CheckCopyWithoutETag(AWS& client, const AWS_S3_Object& described,
                                   AWS_RESULT_DATA& result, HttpHandle* holder) {
  if (described.LastModified.is_special()) {
    result.SetUnreadableReply(std::string(kNoETagLead) +
                              " or its time: it cannot be told from a copy that was not made.");
    return AWS_S3_Object();
  }
  AWS_S3_Object object =
      client.HeadObject(described.Bucket, described.Key, "", nullptr, result, holder);
  if (result.RequestFailure()) {
    result.extra_info = std::string(kNoETagLead) + ", and the copy could not be checked.";
    // The copy itself was answered with success: it may have been made.
    result.success_reply = true;
    return AWS_S3_Object();
  }
  if (object.LastModified == described.LastModified) return object;
  result.SetInternalError(kInternalErrorInternal,
                          std::string(kNoETagLead) + ", and the object under the key is not the " +
                              "copy (" + DescribeCopy(object) + " instead of last modified " +
                              PTime_2_String(described.LastModified) + ").");
  return AWS_S3_Object();
}

// Sends the copy; the new object's record, or an empty one with the result
// telling why the copy does not count as made.
AWS_S3_Object SendCopy(AWS& client, CopyRequest& copy, AWS_RESULT_DATA& result,
                       HttpHandle* holder) {
  SendConditionedCopy(client, copy.target, copy.io, holder);
  result = copy.io.result_data;
  result.copy_source_bucket = copy.source_bucket;
  if (result.RequestFailure()) return AWS_S3_Object();
  const std::string& body = copy.io.Body();
  if (ReadFailureInSuccessReply(body, "The copy could not be completed: ", result)) {
    return AWS_S3_Object();
  }
  // A 200 alone does not show that the copy was made: a proxy or a service
  // that did not take the copy header answers it with an empty or another
  // body. The copy's result names its ETag; one that names none (an empty
  // or a missing element) is checked on the object.
  XmlTree document;
  if (!ReadReplyDocument(copy.io.Reply(), kCopyResult, document, result)) return AWS_S3_Object();
  AWS_S3_Object object;
  AWS::ParseCopyObjectResultXML(object, body);
  object.Key = copy.target_key;
  object.Bucket = copy.target.bucket;
  if (object.ETag.empty()) return CheckCopyWithoutETag(client, object, result, holder);
  return object;
}

// The copy answered with the MD5 of nothing could not be read after it: it
// may be empty, and gets no kept ACL.
void SetCopyUnread(const CopyRequest& copy, const CopiedSubject& subject, const EmptyCopyLook& look,
                   AWS_RESULT_DATA& result) {
  // Grants the copy carried are on it, whatever it holds.
  CopiedSubject unread = subject;
  if (CarriesAclHeaders(copy.io.request_headers)) unread.acl_document.clear();
  result = look.unread;
  result.key_just_made = true;
  result.success_reply = true;
  result.extra_info = EmptyCopyUnreadText(unread, look.source_size);
}

// False when the service made the copy empty of an object of bytes, with
// the result saying so: it gets no kept ACL, and grants it carried are taken
// off. A whole copy goes on as its HEAD shows it.
bool CopyHoldsBytes(AWS& client, const CopyRequest& copy, const CopySourceRead& source,
                    const CopiedSubject& subject, AWS_S3_Object& copied, AWS_RESULT_DATA& result,
                    HttpHandle* holder) {
  if (result.RequestFailure()) return true;
  const CopyEnds ends{copy.source_bucket, copy.source_key, copy.target.bucket, copy.target_key};
  const EmptyCopyLook look = LookForEmptyCopy(client, ends, copied.ETag, source, holder);
  if (look.content == CopyContent::kAsNamed) return true;
  if (look.content == CopyContent::kWhole) {
    // Its ETag, not the MD5 of nothing the reply named.
    if (!look.copy_head.ETag.empty()) {
      copied.ETag = look.copy_head.ETag;
      copied.LastModified = look.copy_head.LastModified;
    }
    return true;
  }
  if (look.content == CopyContent::kUnread) {
    SetCopyUnread(copy, subject, look, result);
    return false;
  }
  const CarriedAclOutcome carried = TakeCarriedAclOff(client, copy, holder);
  result.SetInternalError(kInternalErrorInternal,
                          EmptyCopyText(subject, look.source_size, look.swift_large, carried));
  return false;
}

// False when the copy did not take the object read, with the result saying
// so and nothing more to be done to the key: the service refused the copy
// for its condition (412), or its reply names another object. The reply is
// compared only where what the copy carried or what follows it would go
// onto another writer's object (ACL headers, an ACL put on it after, a step
// that acts on its ETag); never where its ETag can tell nothing.
bool TookObjectRead(AWS& client, const CopyRequest& copy, const CopySourceRead& source,
                    bool put_back_due, const CopiedSubject& subject, AWS_S3_Object& copied,
                    AWS_RESULT_DATA& result, HttpHandle* holder) {
  if (source.etag.empty()) return true;
  if (result.AnsweredWith(kStatusPreconditionFailed)) {
    const RefusedCopy refused{copy.source_bucket,
                              copy.source_key,
                              copy.target.bucket,
                              copy.target_key,
                              result.outcome_untold,
                              copy.io.request_headers,
                              source,
                              put_back_due && subject.source == subject.target};
    return JudgeRefusedCopy(client, refused, subject, copied, result, holder);
  }
  if (result.RequestFailure()) return true;
  const bool carries_acl = CarriesAclHeaders(copy.io.request_headers);
  if (!source.acl_follows && !source.etag_acted_on && !put_back_due && !carries_acl) return true;
  const CopyReplyCheck check = CheckCopyReply(copied.ETag, copy.io.response_headers, source);
  if (check.taken != CopyTaken::kOther) return true;
  // A copy to another key leaves its source as it was: a source that still
  // has the ETag read was the object copied, whatever ETag the service gave
  // the copy (RGW names the MD5 of nothing for a Swift large object's).
  if (subject.source != subject.target &&
      SourceStillRead(client, copy.source_bucket, copy.source_key, source, holder)) {
    return true;
  }
  const CarriedAclOutcome carried = TakeCarriedAclOff(client, copy, holder);
  result.SetInternalError(kInternalErrorInternal,
                          OtherObjectCopiedText(subject, copied.ETag, check.expected, carried));
  result.other_object = true;
  return false;
}

}  // namespace

AWS_S3_Object AWS::CopyObject(const std::string& source_bucket, const std::string& source_key,
                              const std::string& target_bucket, const std::string& target_key,
                              bool copy_metadata, const std::string& canned_acl,
                              const std::string& encryption, const std::string& storage_class,
                              const MetadataList* metadata, AWS_RESULT_DATA& result,
                              HttpHandle* holder) {
  return CopyObjectWithACL(source_bucket, source_key, target_bucket, target_key, copy_metadata,
                           false, canned_acl, encryption, storage_class, metadata, result, holder);
}

AWS_S3_Object AWS::CopyObjectWithACL(
    const std::string& source_bucket, const std::string& source_key,
    const std::string& target_bucket, const std::string& target_key, bool copy_metadata,
    bool keep_acl, const std::string& canned_acl, const std::string& encryption,
    const std::string& storage_class, const MetadataList* metadata, AWS_RESULT_DATA& result,
    HttpHandle* holder, const CopySourceRead* read) {
  CopyRequest copy{
      source_bucket, source_key, TargetOf(*this, target_bucket, target_key), target_key, {}};
  // A copy that cannot be sent is refused before the source's ACL is read.
  if (!PrepareCopy(*this, copy_metadata, canned_acl, encryption, storage_class, metadata, copy,
                   result)) {
    return AWS_S3_Object();
  }
  CopySourceRead source = read != nullptr ? *read : CopySourceRead();
  if (keep_acl && read == nullptr && !ReadSourceETag(*this, copy, source, result, holder)) {
    return AWS_S3_Object();
  }
  // What the HEAD read shows is known before anything more is sent.
  if (SwiftLargeNotCopied(copy, copy_metadata, source, result)) return AWS_S3_Object();
  // The source's ACL replaces any typed one on the copy request itself, so
  // the copy never holds the typed ACL, not even for a moment; the owner's
  // FULL_CONTROL alone goes as no ACL header. Only an ACL that grant headers
  // cannot carry is put on the copy after it is made; the copy then goes out
  // with no ACL header, which leaves it its owner's.
  AclGrants source_grants;
  std::string source_document;
  if (keep_acl) {
    const AWS_S3_Object source_acl =
        GetObjectACL(source_bucket, source_key, "", nullptr, result, holder);
    if (result.RequestFailure()) return AWS_S3_Object();
    source_document = source_acl.ACL.ACL;
    source_grants = GrantsOfAcl(source_document);
    RemoveAclHeaders(copy.io.request_headers);
    if (source_grants.Sendable()) SetGrantHeaders(copy.io.request_headers, source_grants.grants);
  }
  if (!AddCopyCondition(copy, source.etag, result)) return AWS_S3_Object();
  AWS_S3_Object copied = SendCopy(*this, copy, result, holder);
  const CopiedSubject subject{source_bucket + "/" + source_key, target_bucket + "/" + target_key,
                              source.etag, source.name, keep_acl ? source_document : ""};
  const bool put_back_due = keep_acl && !source_grants.Sendable();
  if (!CopyHoldsBytes(*this, copy, source, subject, copied, result, holder)) return copied;
  if (!TookObjectRead(*this, copy, source, put_back_due, subject, copied, result, holder)) {
    NoteSwiftLargeCondition(source, subject, result);
    // A refused copy onto itself that an earlier send may have made left the
    // object without the ACL, unless another writer's object holds the key.
    if (put_back_due && subject.source == subject.target && !result.other_object &&
        result.MayHaveBeenCarriedOut()) {
      result.AppendExtraInfo(AclNotOnCopyText(subject.source, subject.target, source_grants.refusal,
                                              source_document, KeptAclHeld::kOwnerOnlyIfMade));
    }
    return copied;
  }
  if (!put_back_due) return copied;
  if (result.RequestFailure()) {
    // The copy's outcome was never told, or a success reply came that did
    // not show the copy made.
    if (result.MayHaveBeenCarriedOut()) {
      result.AppendExtraInfo(AclNotOnCopyText(subject.source, subject.target, source_grants.refusal,
                                              source_document, KeptAclHeld::kOwnerOnlyIfMade));
    }
    return copied;
  }
  const AclPutBack put_back = PutBackAcl(*this, target_bucket, target_key, source_document, holder);
  if (put_back.state == AclPutBackState::kOn) return copied;
  result = put_back.failure;
  result.extra_info = AclNotOnCopyText(subject.source, subject.target, source_grants.refusal,
                                       source_document, put_back.Held());
  return copied;
}
