#pragma once
#include <string>

#include "unit/s3client/loopback_http_server.hpp"
#include "unit/upload/put_run_support.hpp"

// The service's side of a multipart put of a local a.txt holding "hello" as
// the key d/a.txt of bucket b, one part, for the tests that script it.
namespace multipart_replies {

inline const std::string kBytes = "hello";
inline const std::string kKey = "/b/d%2fa%2etxt";
inline const std::string kObjectETag = put_run::OnePartETag(kBytes);
inline const std::string kPartETag = put_run::Md5Hex(kBytes);

// A listing of unfinished uploads holding the entries given.
inline std::string Uploads(const std::string& entries) {
  return "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>" + entries +
         "</ListMultipartUploadsResult>";
}

// An upload of the key that another command started.
inline const std::string kEarlierUpload =
    "<Upload><Key>d/a.txt</Key><UploadId>U0</UploadId><Initiated>2026-03-01T00:00:00.000Z"
    "</Initiated></Upload>";

inline loopback::Reply Initiated() {
  return loopback::Fixed("200 OK",
                         "<InitiateMultipartUploadResult><UploadId>U</UploadId>"
                         "</InitiateMultipartUploadResult>");
}

inline loopback::Reply Completed() {
  return loopback::Fixed("200 OK", "<CompleteMultipartUploadResult><Key>d/a.txt</Key><ETag>&quot;" +
                                       kObjectETag +
                                       "&quot;</ETag></CompleteMultipartUploadResult>");
}

inline loopback::Reply Copied(const std::string& etag) {
  return loopback::Fixed(
      "200 OK", "<CopyObjectResult><ETag>&quot;" + etag + "&quot;</ETag></CopyObjectResult>");
}

// The parts listing of the earlier upload: its one part, sent whole.
inline loopback::Reply EarlierUploadsPart() {
  return loopback::Fixed(
      "200 OK",
      "<ListPartsResult><IsTruncated>false</IsTruncated><Part><PartNumber>1</PartNumber>"
      "<ETag>&quot;" +
          kPartETag + "&quot;</ETag><Size>5</Size></Part></ListPartsResult>");
}

}  // namespace multipart_replies
