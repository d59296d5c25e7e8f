#pragma once
#include <string>
#include <vector>

#include "s3client/http_handle.hpp"
#include "s3client/object_expectation.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_object.hpp"

class AWS;

// The metadata entry that the copy of an object uploaded in parts onto itself
// puts on it: it says that the copy gave the object the MD5 of its bytes as
// its ETag.
inline constexpr const char* kMd5RecalcMetadata = "x-amz-meta-corvants-md5recalc";

// Taking the stamp off again with a second copy of the object onto itself.
// The copy sets the object's ACL anew, so the ACL read before it is put back
// after it whenever the copy may have been made (its reply came, or none
// telling the outcome did).
struct StampRemoval {
  AWS_S3_Object copy;      // the copy's result
  AWS_RESULT_DATA result;  // of the copy, or of what refused it before it was sent
  bool acl_put_back = false;
  AWS_RESULT_DATA acl_result;
};

// stamped: the object the stamping copy made (its size and ETag).
StampRemoval RemoveRecalculationStamp(AWS& client, const std::string& bucket,
                                      const std::string& key, const ObjectExpectation& stamped,
                                      HttpHandle* connection);

// The warnings that say what the object holds after a removal that did not
// end well: the stamp still on it (read back from the object; `stamp` is
// the value the stamping copy gave), or not known to be off, with the command
// line that takes it off; an ACL not put back after a copy that may have
// been made.
std::vector<std::string> StampLeftWarnings(AWS& client, const std::string& bucket,
                                           const std::string& key, const std::string& stamp,
                                           const std::string& etag, const StampRemoval& removal,
                                           HttpHandle* connection);
