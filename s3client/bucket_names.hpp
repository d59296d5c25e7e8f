#pragma once
#include <string>

struct AWS_RESULT_DATA;

// Letters, digits, ".", "-" and "_" are all a bucket name may hold. Anything
// else in a URL would change what it names: "a#" or "a?x" reach the bucket
// "a" itself, and "a/b" in a bucket request reaches the object "b/" of "a";
// the names "." and ".." reach the service root.
bool IsSendableBucketName(const std::string& bucket);

// The refusal of such a name: nothing is sent.
void SetInvalidBucketName(AWS_RESULT_DATA& result, const std::string& bucket);
