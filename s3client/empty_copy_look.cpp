#include "s3client/empty_copy_look.hpp"

#include "foundation/etag_identity.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/swift_large_object.hpp"

namespace {

constexpr const char* kMd5OfNothing = "d41d8cd98f00b204e9800998ecf8427e";

// The object copied as read before the copy, or as one HEAD shows it now;
// false when nothing is known of its bytes, or they are known to be none.
bool SourceWithBytes(AWS& client, const CopyEnds& ends, const CopySourceRead& read,
                     AWS_S3_Object& source, HttpHandle* holder) {
  if (read.head) {
    source = *read.head;
  } else {
    // An object listed with the MD5 of nothing was empty (the copy of an
    // identical empty file).
    if (!read.no_digest && SameETag(read.etag, kMd5OfNothing)) return false;
    AWS_RESULT_DATA head;
    source = client.HeadObject(ends.source_bucket, ends.source_key, "", nullptr, head, holder);
    if (head.RequestFailure()) return false;
  }
  return source.Size != 0;
}

}  // namespace

EmptyCopyLook LookForEmptyCopy(AWS& client, const CopyEnds& ends, const std::string& reply_etag,
                               const CopySourceRead& read, HttpHandle* holder) {
  EmptyCopyLook look;
  AWS_S3_Object source;
  if (!SameETag(reply_etag, kMd5OfNothing)) return look;
  // Nothing known against the reply: it is taken as it is.
  if (!SourceWithBytes(client, ends, read, source, holder)) return look;
  look.source_size = source.Size;
  look.swift_large = SwiftLargeHeader(source.headers);
  look.copy_head =
      client.HeadObject(ends.target_bucket, ends.target_key, "", nullptr, look.unread, holder);
  if (look.unread.RequestFailure()) {
    look.content = CopyContent::kUnread;
  } else {
    look.content = look.copy_head.Size == 0 ? CopyContent::kEmpty : CopyContent::kWhole;
  }
  return look;
}
