/*
 * Finds which Swift large-object header an object's HEAD reply carries, trying X-Object-Manifest
 * first and returning the name as stored.
 */
#include "s3client/swift_large_object.hpp"

namespace {

const char* const kSwiftLargeHeaders[] = {"X-Object-Manifest", "X-Object-Meta-Static-Large-Object"};

}  // namespace

std::string SwiftLargeHeader(const HeaderMap& head_headers) {
  for (const char* name : kSwiftLargeHeaders) {
    const auto found = FindHeaderNoCase(head_headers, name);
    if (found != head_headers.end()) return found->first;
  }
  return {};
}
