#pragma once
#include <string>
#include <string_view>

// Local servers name some of S3's documents their own way and write S3's
// elements inside: moto names the reply of an operation OPERATIONResponse
// where S3 writes ...Result (CompleteMultipartUploadResponse,
// ListPartsResponse), and the versioning, accelerate and notification
// configurations after their requests (GetBucketVersioningResponse, ...).
// Such a document is read by its elements like S3's.

// S3's name for the document element named `written`: the name itself, but
// for those names.
std::string S3DocumentName(std::string_view written);

// Whether a document element named `written` is the document S3 names
// `expected`.
bool NamesDocument(std::string_view written, std::string_view expected);
