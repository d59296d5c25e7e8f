#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The ETag that S3 gives an object uploaded in parts: the MD5 of the parts'
// binary MD5s, "-" and the number of parts.

// True for an ETag of that form (it holds the "-"); the ETag of an object
// sent whole is a plain MD5.
bool IsMultipartETag(const std::string& etag);

// Cuts the open file `fd`, from its current position to its end, into parts
// of `partSize` bytes (the last one holds the rest; an empty file is one empty
// part) and writes the MD5 of the concatenated part MD5s into `digest`.
// Returns 16 with the number of parts in `partCount`, or 0 with `partCount` 0
// when the part size is 0 or the file cannot be read to its end. With
// `wholeDigest` the MD5 of all the bytes comes from the same single reading.
std::size_t CalculateMultipartMD5(unsigned char* digest, int fd, std::uint64_t partSize,
                                  std::uint64_t& partCount, unsigned char* wholeDigest = nullptr);

// True with `etag` = hex digest + "-" + part count; false with an empty text
// when no digest could be made.
bool CalculateMultipartETag(int fd, std::uint64_t partSize, std::string& etag,
                            std::uint64_t& partCount, unsigned char* wholeDigest = nullptr);
