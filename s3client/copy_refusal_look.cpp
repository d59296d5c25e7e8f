#include "s3client/copy_refusal_look.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "foundation/etag_identity.hpp"
#include "foundation/text_helpers.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/copy_kept_headers.hpp"

namespace {

constexpr const char* kStorageClass = "x-amz-storage-class";
constexpr const char* kStandardClass = "STANDARD";

// Headers a copy sets on the object that a HEAD shows back as they were
// sent: the content headers, the website redirect and the encryption; other
// headers of the copy (its source, its directive, ACLs) do not show on the
// object.
bool ShownAsSent(const std::string& name) {
  static const char* const kSettingsShown[] = {"x-amz-website-redirect-location",
                                               "x-amz-server-side-encryption"};
  return IsContentHeaderName(name) || EqualsOneIgnoringAsciiCase(name, kSettingsShown);
}

size_t MetadataCount(const HeaderMap& headers) {
  size_t count = 0;
  for (const auto& header : headers) count += IsUserMetadataName(header.first) ? 1 : 0;
  return count;
}

// The storage class an object shows: a HEAD names none for STANDARD.
std::string ClassShown(const HeaderMap& headers) {
  return GetHeaderValue(headers, kStorageClass, kStandardClass, true);
}

// Whether an object's headers show what a copy sent: exactly the metadata
// sent (x-amz-meta-*, the copy replacing it), each content header sent with
// its value, and the storage class sent.
bool ShowsSent(const HeaderMap& sent, const HeaderMap& shown) {
  if (MetadataCount(sent) != MetadataCount(shown)) return false;
  for (const auto& [name, value] : sent) {
    if (boost::algorithm::iequals(name, kStorageClass)) {
      if (!boost::algorithm::iequals(ClassShown(shown), value)) return false;
      continue;
    }
    if (!IsUserMetadataName(name) && !ShownAsSent(name)) continue;
    const auto found = FindHeaderNoCase(shown, name);
    if (found == shown.end() || found->second != value) return false;
  }
  return true;
}

bool OntoItself(const RefusedCopy& copy) {
  return copy.source_bucket == copy.target_bucket && copy.source_key == copy.target_key;
}

// The object shows what the copy onto itself sent, which the object read
// did not show, with the size read (a copy keeps it). told: the object read
// did not show it, so that a look can tell.
bool ShowsCopyMade(const RefusedCopy& copy, const AWS_S3_Object& now, bool& told) {
  told = false;
  if (!OntoItself(copy) || !copy.read.head) return false;
  const AWS_S3_Object& before = *copy.read.head;
  told = !ShowsSent(copy.sent, before.headers);
  return told && copy.earlier_send_untold && now.Size == before.Size &&
         ShowsSent(copy.sent, now.headers);
}

// Whether the copy's own change can have made its condition fail, leaving
// the ETag `now` shows: a copy keeps a plain MD5, which would have met the
// condition; an object uploaded in parts shows its ETag of parts or an ETag
// without a part count (where the caller knows those a copy of it can show,
// one of them), never another ETag of parts; an encrypted one (SSE-KMS, a
// customer's key) may show any.
bool CopyMayShow(const RefusedCopy& copy, const AWS_S3_Object& now) {
  const CopySourceRead& read = copy.read;
  if (IsPlainMd5ETag(read.etag) && !read.no_digest && !NoDigestETags(copy.sent)) return false;
  return CheckCopyReply(now.ETag, now.headers, read).taken != CopyTaken::kOther;
}

enum class RefusalSeen {
  kCopyMade,     // the object shows what the copy sent: the copy was made
  kUnchanged,    // the object still has the ETag read: refused for another cause
  kUnread,       // none could be read
  kOtherObject,  // another object
};

struct RefusalLook {
  RefusalSeen seen = RefusalSeen::kOtherObject;
  AWS_S3_Object object;    // what the look read
  AWS_RESULT_DATA result;  // the look's own
  // The look could tell a copy made from the object read, and found none.
  bool no_copy_seen = false;
};

RefusalLook LookAfterRefusal(AWS& client, const RefusedCopy& copy, HttpHandle* holder) {
  RefusalLook look;
  look.object =
      client.HeadObject(copy.source_bucket, copy.source_key, "", nullptr, look.result, holder);
  if (look.result.RequestFailure()) {
    // The key was just read: a 404 there is no mistyped key.
    look.result.key_just_made = true;
    look.seen = RefusalSeen::kUnread;
    return look;
  }
  bool told = false;
  const bool shows_copy = ShowsCopyMade(copy, look.object, told);
  if (shows_copy && CopyMayShow(copy, look.object)) {
    look.seen = RefusalSeen::kCopyMade;
  } else if (SameETag(look.object.ETag, copy.read.etag)) {
    look.seen = RefusalSeen::kUnchanged;
    look.no_copy_seen = told && !ShowsSent(copy.sent, look.object.headers);
  }
  return look;
}

}  // namespace

bool JudgeRefusedCopy(AWS& client, const RefusedCopy& copy, const CopiedSubject& subject,
                      AWS_S3_Object& copied, AWS_RESULT_DATA& result, HttpHandle* holder) {
  const RefusalLook look =
      copy.read.refusal_looked_at ? LookAfterRefusal(client, copy, holder) : RefusalLook();
  switch (look.seen) {
    case RefusalSeen::kCopyMade:
      result = look.result;
      copied = look.object;
      copied.Key = copy.target_key;
      copied.Bucket = copy.target_bucket;
      return true;
    case RefusalSeen::kUnchanged:
      // The look was the read-back: it showed no copy made.
      if (look.no_copy_seen) result.outcome_untold = false;
      result.AppendExtraInfo(ConditionRefusedText(subject, result.MayHaveBeenCarriedOut()));
      result.refused_unchanged = true;
      return false;
    case RefusalSeen::kUnread:
      result.AppendExtraInfo(UnreadAfterRefusalText(subject, look.result.GetErrorText(),
                                                    result.MayHaveBeenCarriedOut(),
                                                    copy.acl_said_after));
      result.refused_unread = true;
      return false;
    case RefusalSeen::kOtherObject:
      break;
  }
  result.AppendExtraInfo(SourceChangedText(subject));
  result.other_object = true;
  return false;
}

bool SourceStillRead(AWS& client, const std::string& bucket, const std::string& key,
                     const CopySourceRead& read, HttpHandle* holder) {
  AWS_RESULT_DATA result;
  const AWS_S3_Object source = client.HeadObject(bucket, key, "", nullptr, result, holder);
  return !result.RequestFailure() && SameETag(source.ETag, read.etag);
}
