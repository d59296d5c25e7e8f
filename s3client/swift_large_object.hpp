#pragma once
#include <string>

#include "s3client/header_map.hpp"

// A Swift large object is one made through a Swift API (Ceph RGW's) as a
// manifest over segments: a dynamic one names its segments' prefix
// (X-Object-Manifest), a static one carries X-Object-Meta-Static-Large-Object.
// The service copies it through S3 with the REPLACE directive as an empty
// object.

// The header by which an object's HEAD shows it a Swift large object, as the
// HEAD names it ("" for none).
std::string SwiftLargeHeader(const HeaderMap& head_headers);
