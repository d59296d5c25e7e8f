#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "s3client/s3_upload.hpp"
#include "s3client/upload_part_request.hpp"
#include "upload/multipart_upload_info.hpp"

// The smallest part S3 takes (but for the last), also the default part size.
inline constexpr uint64_t kMinPartSize = 5242880;
// The most parts one multipart upload may have.
inline constexpr uint64_t kMaxPartCount = 10000;

// The part size used for a requested one: 0 and anything below the minimum
// become the minimum.
uint64_t EffectivePartSize(uint64_t requested);

// Parts of a file: size / part size, one more for a rest; an empty file has
// one (empty) part.
uint64_t CountParts(int64_t file_size, uint64_t part_size);

// Fills the part table of a real upload (file size and part size set): every
// part to do with its expected length; then the listed parts of a resumed
// upload are walked in their listed order with one cursor, and a listed part
// whose number and size are those expected is taken as found on S3 (to be
// checked against the local bytes before it counts). Sets the next-listed-part
// cursor.
void BuildPartTable(MULTIPART_UPLOAD_INFO& info, const std::vector<UPLOAD_PART>& listed);

// Hands out the next part of the upload: the parts found on S3 first (so
// that their bytes are checked), then the parts to do, each once. Fills the
// request's number, count, byte range and listed ETag; false when nothing is
// left or a part failed.
bool TakeNextPart(MULTIPART_UPLOAD_INFO& info, UPLOAD_PART_REQUEST& request);

// The ETag S3 gives the object completed from these parts: the MD5 of their
// binary MD5s, "-" and the count; empty when an ETag is not an MD5.
std::string MultipartETagOfParts(const std::vector<UPLOAD_PART>& parts);

// Among the listed unfinished uploads of exactly this key, the one started
// last (the first of equal times); null when there is none.
const AWS_S3_Upload* FindResumeCandidate(const AWS_S3_Uploads& uploads, const std::string& key);
