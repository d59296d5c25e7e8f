#pragma once
#include <string>

#include "s3client/header_map.hpp"

// The pieces of a request URL that the signatures need.
struct RequestUrlParts {
  std::string host;            // host name without port
  std::string signed_host;     // host as sent in the Host header: with a non-default port
  std::string path_and_query;  // as written in the URL (percent-encoded), "/" when empty
};

RequestUrlParts SplitRequestUrl(const std::string& url);

// True when the host names a bucket with a dot in front of the endpoint
// (virtual-host style with a dotted bucket name).
bool IsDottedBucketHost(const std::string& host, const std::string& endpoint);

// The bucket of a resource ("bucket/key?query"): the text before the first "/".
std::string BucketOfResource(const std::string& resource);

// Signature V2 string to sign.
std::string BuildV2StringToSign(const std::string& method, const HeaderMap& request_headers,
                                const std::string& request_date, const std::string& resource);

// "## "-style diagnostics may print request headers; these never carry a
// secret except the proxy's credentials, which are masked.
std::string MaskSecretHeaderLine(const std::string& line);
