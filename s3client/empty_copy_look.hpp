#pragma once
#include <cstdint>
#include <string>

#include "s3client/copy_source_read.hpp"
#include "s3client/http_handle.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_object.hpp"

class AWS;

// A copy answered with success is not always a copy of the bytes: Ceph RGW
// copies a Swift large object (one made through its Swift API, a manifest
// over segments) with the REPLACE directive as an empty object, and names
// the MD5 of nothing as the copy's ETag. It names that MD5 for its whole
// copies of such an object too (the COPY directive), so the reply alone does
// not tell them apart: the copy itself is looked at. Only a reply naming
// that MD5 for an object of bytes costs a request; any other ETag, or an
// object copied that holds no bytes, is taken as the reply says.

enum class CopyContent {
  kAsNamed,  // nothing odd in the reply, or nothing known against it
  kWhole,    // the copy shows bytes: copy_head is what it shows
  kEmpty,    // the copy holds 0 bytes of an object that held source_size
  kUnread,   // the copy could not be read: unread is that HEAD's result
};

struct EmptyCopyLook {
  CopyContent content = CopyContent::kAsNamed;
  uint64_t source_size = 0;
  // The header by which the object copied showed itself a Swift large
  // object, as its HEAD named it ("" for none).
  std::string swift_large;
  AWS_S3_Object copy_head;
  AWS_RESULT_DATA unread;
};

struct CopyEnds {
  const std::string& source_bucket;
  const std::string& source_key;
  const std::string& target_bucket;
  const std::string& target_key;
};

// reply_etag: the ETag the copy's reply names. read: what was read of the
// object copied before the copy; without its HEAD, or an ETag that tells it
// empty, one HEAD of the source is made, and only when the reply names the
// MD5 of nothing.
EmptyCopyLook LookForEmptyCopy(AWS& client, const CopyEnds& ends, const std::string& reply_etag,
                               const CopySourceRead& read, HttpHandle* holder);
