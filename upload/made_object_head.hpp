#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "s3client/http_handle.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_object.hpp"

class AWS;

// The HEAD of an object the put has just made (to check it, or to see what
// a copy of it onto itself left): a 404 there is no mistyped key, so its
// line carries no advice to look for one.
AWS_S3_Object HeadMadeObject(AWS& client, const std::string& bucket, const std::string& key,
                             AWS_RESULT_DATA& result, HttpHandle* connection);

// Whether a read-back shows the object the put made: its size, and one of
// the ETags it has had (its ETag of parts, its MD5, the one a copy onto
// itself gave it). Anything else is another writer's object.
bool ShowsMadeObject(const AWS_S3_Object& seen, int64_t size,
                     const std::vector<std::string>& etags);
