#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "s3client/header_map.hpp"
#include "s3client/s3_object.hpp"

// What the program read of the object a copy takes. Another writer may
// replace the key between that read and the copy, and a copy takes whatever
// holds the key when it runs: the ETag read goes with the copy as its
// condition (x-amz-copy-source-if-match), which a service refuses with 412
// when the object changed. Some services ignore the condition; there the
// ETag the copy's reply names tells whether the copy took the object read.
struct CopySourceRead {
  std::string etag;  // as read, without quotes; "" sends no condition
  // The object read is encrypted with SSE-KMS or a customer's key: its ETag
  // is no digest of its bytes, and tells nothing of a copy's.
  bool no_digest = false;
  // The HEAD the ETag was read with (none for an ETag listed): what the
  // object showed before the copy, which a look after a refused retry of a
  // copy onto itself tells that copy from.
  std::optional<AWS_S3_Object> head;
  // Further ETags a copy of the object read can show (an upload's ETag of
  // parts), and one that costs a reading of the file to learn (its MD5),
  // asked for only when nothing else matched.
  std::vector<std::string> copy_etags;
  std::function<std::string()> costly_etag;
  // The caller puts an ACL on the copy after it: the reply is compared
  // before that, as it is after a copy that carried ACL headers.
  bool acl_follows = false;
  // The caller goes on from the copy's ETag (a stamp check, a conclusion
  // about the service): the reply is compared whatever follows it.
  bool etag_acted_on = false;
  // A copy refused for its condition is looked at (a HEAD of the source)
  // before it is called another writer's doing; not where the caller takes
  // another way after any failure (the upload of the file in place of the
  // copy of an identical object).
  bool refusal_looked_at = true;
  // How lines name the object read: "the object read", "the uploaded file".
  std::string name = "the object read";
};

// Takes the ETag of the source's HEAD as the copy's condition, with what
// the HEAD says of it: an encryption whose ETags are no digest, and a weak
// ETag, which no condition can name (If-Match compares strongly) and which
// tells nothing of a copy's, so that none is sent.
void NoteSourceHead(CopySourceRead& read, const AWS_S3_Object& head);

// The condition's value: the ETag in quotes, as HTTP writes an entity tag.
std::string CopyConditionValue(const std::string& etag);

// SSE-KMS ("aws:kms", "aws:kms:dsse") and customer keys, named in an
// object's or a request's headers, give an object an ETag of its own,
// whatever its bytes.
bool NoDigestETags(const HeaderMap& headers);

// True for an ETag that is a plain MD5 (32 hexadecimal digits): a copy of the
// object has the same. An ETag of parts ("-N") is kept by a copy on some
// services, while others give the copy the MD5 of the bytes: a copy shows
// one of the two, never another ETag of parts.
bool IsPlainMd5ETag(const std::string& etag);

// Whether a copy's reply shows a copy of the object read.
enum class CopyTaken {
  kRead,     // its ETag is one a copy of the object read can show
  kUnknown,  // nothing to compare with, or ETags that are no digest of the bytes
  kOther,    // another object: another writer's replaced the one read
};

struct CopyReplyCheck {
  CopyTaken taken = CopyTaken::kUnknown;
  // The ETags compared with, as a line names them.
  std::vector<std::string> expected;
};

// The ETags a copy of the object read can show: the ETag read when it is a
// plain MD5, or, when it is an ETag of parts, against a reply naming an ETag
// of parts (one without a part count can be the MD5 of the bytes, which only
// the caller's copy_etags may know); then the caller's copy_etags.
// reply_headers: those of the copy's reply, which tell of SSE-KMS and
// customer keys, whose ETags are no digest of the bytes; nothing is compared
// for a copy of such an object either (read.no_digest).
CopyReplyCheck CheckCopyReply(const std::string& reply_etag, const HeaderMap& reply_headers,
                              const CopySourceRead& read);
