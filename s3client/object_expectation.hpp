#pragma once
#include <cstdint>
#include <string>

#include "s3client/result_data.hpp"
#include "s3client/s3_object.hpp"

// What an object must be for a change built on it to go ahead (the object
// an upload has just made, not an older one under the same key): its size
// and its ETag, each left out when unknown.
struct ObjectExpectation {
  int64_t size = -1;  // -1: any size
  std::string etag;   // "": any ETag
};

// False, with the result telling why (an internal error naming both), when
// the object is not the expected one.
bool IsExpectedObject(const AWS_S3_Object& object, const ObjectExpectation& expected,
                      AWS_RESULT_DATA& result);

// "ETag 'E', N bytes instead of ETag 'X', M bytes": what the object is next
// to what it was expected to be, each part only when known.
std::string DescribeUnexpectedObject(const AWS_S3_Object& object,
                                     const ObjectExpectation& expected);
