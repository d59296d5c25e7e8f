#pragma once
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/object_requests.hpp"

// An object request names its object by the key after the bucket: with an
// empty key "/bucket/key" becomes "/bucket/", which the service reads as the
// bucket itself (a DELETE removes an empty bucket, "?acl" sets the bucket's
// ACL). Whatever the key comes from (a listing entry, a typed name, a reply),
// such a request is not sent. The key is judged as it goes out, encoded, so
// that no encoding of a key can leave it empty. A key holding a NUL
// character is not sent either: any code on the way that reads it as a C
// string cuts it there and acts on a shorter key, or on the bucket. A key of
// blanks is a key.

// Why the target cannot be sent, or "" when it can.
std::string ObjectKeyRefusal(const ObjectTarget& target);

// Why a request whose copy source ("x-amz-copy-source": "/bucket/key", an
// optional "?versionId=...") names no key, or a key holding a NUL character,
// cannot be sent, or "" when it has none or a sound one.
std::string CopySourceRefusal(const HeaderMap& headers);

// The first reason AWS::Send would refuse the request before sending it: an
// empty key, a copy source without a key, a header that cannot be sent; ""
// when there is none. For requests that must not be preceded by others when
// they cannot go out (a copy's ACL read).
std::string RefusalBeforeSending(const ObjectTarget& target, const HeaderMap& headers);
