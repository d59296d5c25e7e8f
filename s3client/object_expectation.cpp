/*
 * Checks an object's record against an expected size and ETag, and words the mismatch into the
 * result.
 */
#include "s3client/object_expectation.hpp"

#include "foundation/etag_identity.hpp"

namespace {

// "ETag 'E', N bytes", each part only when known.
std::string DescribeObject(int64_t size, const std::string& etag) {
  std::string text = etag.empty() ? std::string() : "ETag '" + etag + "'";
  // A negative size counts as unknown: size 5 with no ETag gives "5 bytes", size -1 with ETag E
  // gives "ETag 'E'".
  if (size >= 0) text += (text.empty() ? "" : ", ") + std::to_string(size) + " bytes";
  return text;
}

}  // namespace

std::string DescribeUnexpectedObject(const AWS_S3_Object& object,
                                     const ObjectExpectation& expected) {
  return DescribeObject(static_cast<int64_t>(object.Size), object.ETag) + " instead of " +
         DescribeObject(expected.size, expected.etag);
}

bool IsExpectedObject(const AWS_S3_Object& object, const ObjectExpectation& expected,
                      AWS_RESULT_DATA& result) {
  // A negative expected size or an empty expected ETag leaves that part unchecked; both checked
  // parts must match, else the result gets an internal error naming both objects.
  const bool size_matches =
      expected.size < 0 || object.Size == static_cast<uint64_t>(expected.size);
  const bool etag_matches = expected.etag.empty() || SameETag(object.ETag, expected.etag);
  if (size_matches && etag_matches) return true;
  result.SetInternalError(kInternalErrorInternal,
                          "The object under the key is not the one expected (" +
                              DescribeUnexpectedObject(object, expected) +
                              "): its metadata was not changed.");
  return false;
}
