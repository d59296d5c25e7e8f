#pragma once
#include <string>

#include "unit/s3client/loopback_http_server.hpp"

// The service's side of a copy whose source another writer replaced after
// the program read it, for the tests of every command that copies an object
// it read: the object read has kReadMd5, the other writer's kOtherMd5.
namespace replaced_source {

// The MD5 of "hello".
inline const std::string kReadMd5 = "5d41402abc4b2a76b9719d911017c592";
inline const std::string kOtherMd5 = "0123456789abcdef0123456789abcdef";

// A copy's result naming that ETag, with extra reply headers.
inline loopback::Reply CopiedAs(const std::string& etag, const std::string& headers = "") {
  return loopback::Fixed(
      "200 OK", "<CopyObjectResult><ETag>&quot;" + etag + "&quot;</ETag></CopyObjectResult>",
      headers);
}

inline const std::string kPreconditionFailed =
    "412 - PreconditionFailed - At least one of the pre-conditions you specified did not hold - ";

// A service that honours the copy's condition, with another writer's object
// (kOtherMd5) under the source's key: a copy conditioned on any other ETag
// is refused; one without a condition copies that object.
inline loopback::Reply HonouringReplaced() {
  return [](const loopback::Request& request) {
    const auto condition = request.headers.find("x-amz-copy-source-if-match");
    if (condition != request.headers.end() && condition->second != "\"" + kOtherMd5 + "\"") {
      return loopback::Fixed(
          "412 Precondition Failed",
          "<Error><Code>PreconditionFailed</Code><Message>At least one of the "
          "pre-conditions you specified did not hold</Message></Error>")(request);
    }
    return CopiedAs(kOtherMd5)(request);
  };
}

// The HEAD of the source's key once another writer's object holds it: what
// a refused copy, or one whose reply names another ETag, is looked at with.
inline loopback::Reply ReplacedHead() {
  return loopback::Fixed("200 OK", "", "ETag: \"" + kOtherMd5 + "\"\r\n");
}

// An ACL grant headers carry: its owner's FULL_CONTROL, and READ for anyone.
inline const std::string kPublicRead =
    "<AccessControlPolicy><Owner><ID>o</ID></Owner><AccessControlList><Grant><Grantee><ID>o</ID>"
    "</Grantee><Permission>FULL_CONTROL</Permission></Grant><Grant><Grantee><URI>"
    "http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee><Permission>READ</Permission>"
    "</Grant></AccessControlList></AccessControlPolicy>";
// ... as the copy carries it, as a line names it.
inline const std::string kPublicReadHeaders =
    "x-amz-grant-full-control: id=o, x-amz-grant-read: "
    "uri=http://acs.amazonaws.com/groups/global/AllUsers";

}  // namespace replaced_source
