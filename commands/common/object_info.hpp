#pragma once
#include <cstdint>

class AWS_S3_Object;

// Sections of the object details block, as a bit set.
inline constexpr uint32_t kInfoBasic = 1;      // name, size, last modified, ETag, storage class
inline constexpr uint32_t kInfoAcl = 2;        // the grants
inline constexpr uint32_t kInfoOwner = 4;      // owner name and ID
inline constexpr uint32_t kInfoMetadata = 8;   // the header map
inline constexpr uint32_t kInfoAclXml = 16;    // the raw access-control document
inline constexpr uint32_t kInfoNameOnly = 32;  // the basic section's name line alone

// Of `without`, only kInfoBasic is read: no size line.
inline constexpr uint32_t kInfoWithoutSize = 1;

// Prints the chosen sections of the object's details, one item a line.
void PrintObjectInfo(const AWS_S3_Object& object, uint32_t sections, uint32_t without = 0);
