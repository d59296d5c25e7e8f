#pragma once
#include <cstdint>
#include <string>

// What an object must be for a change built on it to go ahead (the object
// an upload has just made, not an older one under the same key): its size
// and its ETag, each left out when unknown.
struct ObjectExpectation {
  int64_t size = -1;  // -1: any size
  std::string etag;   // "": any ETag
};
