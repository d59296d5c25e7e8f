#pragma once
#include <cstdint>
#include <string>

#include "s3client/http_handle.hpp"

class AWS;
class AWS_IO;

// Evaluates the upload-time condition (-nobucketlisting) for one file on the
// calling thread, with an evaluator of its own: the file's local variables
// and, when the condition names them, those of the object at the key (HEAD
// and ACL; an object that does not exist is an empty one). True when the file
// is to be uploaded; false with *skipped set when the condition is false;
// false with an error in the request's result when it could not be decided,
// so that nothing is uploaded on a guess. The part size is the one the file
// is uploaded with (0: one request): when the object's ETag is a multipart
// one, the file's ETag is computed with it, so that a file uploaded in parts
// before compares equal to its object.
bool CheckUploadCondition(AWS& client, const std::string& bucket, const std::string& key,
                          const std::string& local_path, const std::string& condition,
                          uint64_t part_size, bool* skipped, AWS_IO& request, HttpHandle* holder);
