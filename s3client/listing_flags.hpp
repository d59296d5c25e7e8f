#pragma once
#include <cstdint>

// What a caller asks of AWS::ListObjects, as a bit set.
inline constexpr uint32_t LIST_ONLY_FOLDERS = 1;     // folder entries only
inline constexpr uint32_t LIST_INCLUDE_FOLDERS = 2;  // folder entries beside the objects
inline constexpr uint32_t LIST_REGEX = 4;            // the name pattern is a regular expression
inline constexpr uint32_t LIST_FIRST_PAGE_ONLY = 8;  // one request, even when more would follow
inline constexpr uint32_t LIST_GET_METADATA = 16;    // HEAD every object entry
inline constexpr uint32_t LIST_GET_ACL = 32;         // read every object entry's ACL
inline constexpr uint32_t LIST_KEY_INDEX = 64;       // fill the bucket record's key index
inline constexpr uint32_t LIST_VERSIONS = 128;       // list object versions
// Each page's entries go through the per-entry pass as the page arrives and are
// then let go: the record keeps the counts and the byte total only, so that
// a listing of any length needs the memory of one page.
inline constexpr uint32_t LIST_STREAM = 256;
