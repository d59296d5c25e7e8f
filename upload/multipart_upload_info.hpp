#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "s3client/upload_part.hpp"

// The bookkeeping of one multipart upload of a put command, real or pseudo
// (a file skipped by its condition or copied on the server has no parts).
struct MULTIPART_UPLOAD_INFO {
  std::vector<UPLOAD_PART> Parts;  // element i holds part number i + 1
  int64_t FileSize = 0;
  std::string Bucket;
  std::string Key;
  uint64_t PartSize = 0;
  bool PartError = false;       // a part failed: nothing more is handed out
  uint32_t NextListedPart = 0;  // 1 + index of the next part found on S3; 0: none left
  bool Copied = false;          // pseudo upload of a file copied on the server
  bool CopiedPassDone = false;  // a slot has taken the pseudo upload once
  bool Skipped = false;         // pseudo upload of a file its condition skipped
  // The MD5 of the whole file once made: by the pre-check before the start,
  // or when first asked for (see WholeFileMD5); "" until then.
  std::string FileMD5;
};

// What setting up a multipart upload found.
struct MULTIPART_INIT_FLAGS {
  bool Resumed = false;    // an unfinished upload of the file is continued
  bool Discarded = false;  // an unfinished upload was older than the object and was aborted
  // An unfinished upload was not continued, as it may not carry what -keep
  // keeps, and was aborted.
  bool NotResumedForKeep = false;

  void Clear() { *this = MULTIPART_INIT_FLAGS(); }
};
