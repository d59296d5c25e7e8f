#pragma once
#include <string_view>

// Whether two ETags name the same object state. Services and front ends write
// one ETag in different forms: in quotes or without (a reply header, an XML
// element, a value read back), its hexadecimal digits in either letter case.
// Every comparison of ETags goes through here, so that all agree.
bool SameETag(std::string_view a, std::string_view b);

// A weak ETag ("W/..."): a front end's, which says that two replies mean the
// same, not that their bytes are; no copy condition can name it.
bool IsWeakETag(std::string_view etag);
