/*
 * Builds bucket URLs and the Authorization value that SendAttempt sends with each attempt. Each
 * attempt is signed anew with its own time and the current region, so the clock and region changes
 * from the recovery rules take effect on the retry. UseV4Signature decides between the two signing
 * paths. The V4 path returns the whole Authorization line; the V2 path returns only the HMAC-SHA1
 * signature.
 */
#include <boost/algorithm/string/case_conv.hpp>

#include "foundation/endpoint_texts.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/request_parts.hpp"
#include "s3client/request_services.hpp"
#include "s3client/transport_io.hpp"

namespace {

// SHA-256 of an empty body: the payload hash of requests without one.
constexpr const char* kEmptyBodySha256 =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

}  // namespace

std::string AWS::GetBucketURL(const std::string& bucket) const {
  // A dotted bucket name as a host label would not match the service's
  // wildcard certificate; path style keeps certificate checks whole.
  const bool dotted_over_https = protocol_ == "https://" && bucket.find('.') != std::string::npos;
  const std::string endpoint = GetEndPoint();
  if (use_path_style_ || IsIpAddressEndPoint(endpoint) || dotted_over_https) {
    return protocol_ + endpoint + "/" + bucket + "/";
  }
  return protocol_ + bucket + "." + endpoint + "/";
}

// The dotted-bucket rule is not applied here; Send tests for a dotted bucket host separately with
// IsDottedBucketHost.
bool AWS::UsesPathStyleUrls() const {
  return use_path_style_ || IsIpAddressEndPoint(GetEndPoint());
}

std::string AWS::CalculateSignature(AWS_IO& request, const std::string& resource,
                                    const std::string& method, int64_t request_time,
                                    const std::string& host, const std::string& path_and_query) {
  if (UseV4Signature()) {
    V4SigningInput input;
    input.seconds = request_time;
    input.secret = secret_access_key_;
    input.access_key_id = access_key_id_;
    input.region = GetEffectiveRegion();
    input.key_cache = &signing_keys_;
    input.method = method;
    input.path_and_query = path_and_query;
    // The four extra slots hold the three fixed lines below and the payload-hash line that may be
    // added.
    input.header_lines.reserve(request.request_headers.size() + 4);
    input.header_lines.push_back("Date:" + request.request_date);
    input.header_lines.push_back("x-amz-date:" + IsoRequestDate(request_time));
    input.header_lines.push_back("host:" + host);
    for (const auto& [name, value] : request.request_headers) {
      std::string& line = input.header_lines.emplace_back();
      line.reserve(name.size() + 1 + value.size());
      line.append(name).append(":").append(value);
    }
    // A request that already carries a payload-hash header keeps it as given.
    input.payload_hash = GetHeaderValue(request.request_headers, "x-amz-content-sha256", "", false);
    // Without one, the empty-body hash is used both as the payload hash and as a signed header
    // line.
    if (input.payload_hash.empty()) {
      input.payload_hash = kEmptyBodySha256;
      input.header_lines.push_back(std::string("x-amz-content-sha256:") + kEmptyBodySha256);
    }
    std::string canonical_request;
    std::string string_to_sign;
    const std::string line = V4AuthorizationLine(input, canonical_request, string_to_sign);
    if (verbosity_ >= 2) {
      platform::ConsolePrintf("## Using V4 signature for region '%s' ...\n", input.region.c_str());
    }
    if (verbosity_ >= 3) {
      platform::ConsolePrintf("#### Canonical Request:\n%s\n#### end Canonical Request\n",
                              canonical_request.c_str());
      platform::ConsolePrintf("#### String to Sign:\n%s\n#### end String to Sign\n",
                              string_to_sign.c_str());
    }
    return line;
  }
  // V2 signs the resource ("bucket/key?query") instead of the URL path.
  const std::string text =
      BuildV2StringToSign(method, request.request_headers, request.request_date, resource);
  if (verbosity_ >= 3)
    platform::ConsolePrintf("#### sigtext:\n%s\n#### end sigtext\n", text.c_str());
  return V2Signature(secret_access_key_, text);
}
