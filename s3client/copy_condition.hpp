#pragma once
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/http_handle.hpp"

class AWS;
class AWS_IO;
struct ObjectTarget;

// A copy conditioned on the ETag read of its source names it twice: in the
// standard header, and in the one Ceph RGW honours (RGW ignores the standard
// one; AWS ignores RGW's).
inline constexpr const char* kCopySourceIfMatch = "x-amz-copy-source-if-match";
inline constexpr const char* kCopyIfMatch = "x-amz-copy-if-match";

// Sets both condition headers to the ETag read (without quotes).
void SetCopyConditionHeaders(HeaderMap& headers, const std::string& etag);

// Sends the copy (PUT on the target). The condition headers the endpoint's
// service was seen to refuse in this run are left out. Some services refuse
// a header they do not take: a copy refused for one goes once more without
// it, the copy's reply check standing in for it. The header left out is the
// one the refusal names (a 400 or a 501); a 501 that names none leaves out
// RGW's header, then the standard one; a front end's own page (a 400 or 403
// that is no S3 error document, an empty 403 among them), which names none,
// leaves out RGW's header only. Any other refusal (an S3 error that names
// neither, AccessDenied) is the service's answer to the copy. A header left
// out of a copy that then went through is remembered for the endpoint (a
// line at verbosity 2): at once when its refusal named it or was a 501; for
// a front end's own page, which may be one event (a rate limiter, a proxy
// dropping an error's body), only once the same page met a later copy too,
// which again went through without it, and no copy carrying it went through
// in between. A copy refused however it is sent (an encrypting RGW
// answers 501 to every copy of an encrypted object) ends with its last
// refusal, and nothing is remembered. The outcome is the last send's, in io.
void SendConditionedCopy(AWS& client, const ObjectTarget& target, AWS_IO& io, HttpHandle* holder);
