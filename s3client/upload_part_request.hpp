#pragma once
#include <cstdint>
#include <string>

// The byte range of one part handed to an upload request. An empty upload id
// asks for a whole-object upload, or with the initiate flag for the start of
// a multipart upload.
struct UPLOAD_PART_REQUEST {
  uint64_t Start = 0;
  int64_t End = 0;  // one past the last byte; 0: up to the end of the file
  uint32_t PartNumber = 0;
  uint32_t PartCount = 0;
  std::string UploadId;
  std::string ETag;
  bool AlreadyUploaded = false;

  void Clear() { *this = UPLOAD_PART_REQUEST(); }
};
