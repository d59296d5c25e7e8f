#pragma once
#include <string>

#include "unit/s3client/loopback_http_server.hpp"

// The service's side of putting a kept ACL back on an object just made, for
// the tests of every command that does: the kept ACL names the owner "o",
// while the object was made by the account "w" (the requester, as the
// bucket list names it), whose it now is.
namespace acl_put_back {

// A kept ACL that grant headers cannot carry (a grantee's ID holds a comma).
inline const std::string kKept =
    "<AccessControlPolicy><Owner><ID>o</ID></Owner><AccessControlList><Grant><Grantee><ID>o</"
    "ID></Grantee><Permission>FULL_CONTROL</Permission></Grant><Grant><Grantee><ID>r,s</ID></"
    "Grantee><Permission>READ</Permission></Grant></AccessControlList></AccessControlPolicy>";

// kKept as it is put back: every grant it had, under the owner w.
inline const std::string kKeptUnderWriter =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AccessControlPolicy "
    "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Owner><ID>w</ID><DisplayName>W</"
    "DisplayName></Owner><AccessControlList><Grant><Grantee><ID>o</ID></Grantee><Permission>"
    "FULL_CONTROL</Permission></Grant><Grant><Grantee><ID>r,s</ID></Grantee><Permission>READ</"
    "Permission></Grant></AccessControlList></AccessControlPolicy>";

// kKept as read from an object of w's own: put back byte for byte.
inline const std::string kKeptOwn =
    "<AccessControlPolicy><Owner><ID>w</ID></Owner><AccessControlList><Grant><Grantee><ID>w</"
    "ID></Grantee><Permission>FULL_CONTROL</Permission></Grant><Grant><Grantee><ID>r,s</ID></"
    "Grantee><Permission>READ</Permission></Grant></AccessControlList></AccessControlPolicy>";

// The bucket list (GET /), whose Owner is the requester w.
inline loopback::Reply BucketList() {
  return loopback::Fixed(
      "200 OK",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListAllMyBucketsResult "
      "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Owner><ID>w</ID><DisplayName>W</"
      "DisplayName></Owner><Buckets><Bucket><Name>b</Name><CreationDate>2026-01-02T03:04:05.000Z"
      "</CreationDate></Bucket></Buckets></ListAllMyBucketsResult>");
}

// The bucket list refused: the requester is not known.
inline loopback::Reply BucketListRefused() {
  return loopback::Fixed("403 Forbidden",
                         "<Error><Code>AccessDenied</Code><Message>m</Message></Error>");
}

// The put-back refused, as a service refuses an ACL document naming the
// requester as the owner of another account's object.
inline loopback::Reply PutBackRefused() {
  return loopback::Fixed("403 Forbidden",
                         "<Error><Code>AccessDenied</Code><Message>m</Message></Error>");
}

// The ACL of the object just made: w's FULL_CONTROL alone, as S3 writes it.
inline loopback::Reply WriterOnly() {
  return loopback::Fixed(
      "200 OK",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AccessControlPolicy "
      "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Owner><ID>w</ID><DisplayName>W</"
      "DisplayName></Owner><AccessControlList><Grant><Grantee "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:type=\"CanonicalUser\"><ID>w</ID><DisplayName>W</DisplayName></Grantee><Permission>"
      "FULL_CONTROL</Permission></Grant></AccessControlList></AccessControlPolicy>");
}

// kKept as a read-back finds it on the object: its grants in another order,
// one of them twice, with display names and types.
inline loopback::Reply KeptOnObject() {
  const std::string grantee =
      "<Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:type=\"CanonicalUser\">";
  const std::string full_control = "<Grant>" + grantee +
                                   "<ID>o</ID><DisplayName>O</DisplayName></Grantee>"
                                   "<Permission>FULL_CONTROL</Permission></Grant>";
  return loopback::Fixed("200 OK",
                         "<AccessControlPolicy><Owner><ID>w</ID></Owner>"
                         "<AccessControlList><Grant>" +
                             grantee +
                             "<ID>r,s</ID></Grantee><Permission>READ</Permission>"
                             "</Grant>" +
                             full_control + full_control +
                             "</AccessControlList></AccessControlPolicy>");
}

}  // namespace acl_put_back
