#pragma once
#include "s3client/result_data.hpp"

// The service answered that the multipart upload named does not exist (404
// NoSuchUpload): it was completed or aborted. Only that error code says so;
// a 404 naming another error (NoSuchBucket), or one without a body, tells
// nothing of the upload.
inline bool SaysUploadGone(const AWS_RESULT_DATA& result) {
  return result.AnsweredWith(404) && result.s3_error_code == "NoSuchUpload";
}
