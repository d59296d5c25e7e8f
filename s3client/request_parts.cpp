/*
 * Splits a request URL into its host, the host as it is signed, and its path with query. It also
 * builds the Signature V2 string to sign and holds small helpers on bucket names and trace lines.
 * The signed host drops a default or empty port, and the path always starts with a slash.
 */
#include "s3client/request_parts.hpp"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <map>

namespace {

bool IsDefaultPort(const std::string& scheme, const std::string& port) {
  return (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
}

}  // namespace

RequestUrlParts SplitRequestUrl(const std::string& url) {
  RequestUrlParts parts;
  const size_t scheme_end = url.find("://");
  const std::string scheme = scheme_end == std::string::npos
                                 ? ""
                                 : boost::algorithm::to_lower_copy(url.substr(0, scheme_end));
  const size_t authority_start = scheme_end == std::string::npos ? 0 : scheme_end + 3;
  size_t path_start = url.find_first_of("/?#", authority_start);
  if (path_start == std::string::npos) path_start = url.size();
  std::string authority = url.substr(authority_start, path_start - authority_start);
  const size_t at = authority.rfind('@');
  // Credentials before the last '@' never reach the host.
  if (at != std::string::npos) authority = authority.substr(at + 1);
  const size_t colon = authority.rfind(':');
  // An authority ending in ']' is a bracketed IPv6 literal without a port, so its inner colons are
  // not a port separator. "[::1]:9000" ends in a digit and splits at its last colon into "[::1]"
  // and "9000".
  const bool bracketed_end = !authority.empty() && authority.back() == ']';
  if (colon != std::string::npos && !bracketed_end) {
    parts.host = authority.substr(0, colon);
    const std::string port = authority.substr(colon + 1);
    parts.signed_host = IsDefaultPort(scheme, port) || port.empty() ? parts.host : authority;
  } else {
    parts.host = authority;
    parts.signed_host = authority;
  }
  std::string rest = url.substr(path_start);
  const size_t fragment = rest.find('#');
  if (fragment != std::string::npos) rest.erase(fragment);
  if (rest.empty() || rest[0] != '/') rest.insert(0, "/");
  parts.path_and_query = rest;
  return parts;
}

bool IsDottedBucketHost(const std::string& host, const std::string& endpoint) {
  if (endpoint.empty()) return false;
  const size_t pos = host.find(endpoint);
  if (pos == std::string::npos || pos == 0) return false;
  // The character just before the endpoint is skipped as its separator. "a.b.s3.example.com" with
  // the endpoint "s3.example.com" gives the bucket "a.b" and true, and pos 0 means no bucket comes
  // before it.
  const std::string bucket = host.substr(0, pos - 1);
  return bucket.find('.') != std::string::npos;
}

std::string BucketOfResource(const std::string& resource) {
  // Without a '/' the whole resource is the bucket, while "bkt/dir/k" gives "bkt".
  return resource.substr(0, resource.find('/'));
}

std::string BuildV2StringToSign(const std::string& method, const HeaderMap& request_headers,
                                const std::string& request_date, const std::string& resource) {
  // A header goes out under the name it is stored with, which may be a
  // reply's own spelling ("content-type" from a HEAD that setmeta sends back).
  std::string text = method + "\n" + GetHeaderValue(request_headers, "Content-MD5", "", true) +
                     "\n" + GetHeaderValue(request_headers, "Content-Type", "", true) + "\n" +
                     request_date + "\n";
  // Sorted by the lower-cased name, as the service sorts them: the map's own
  // order puts "X-Amz-..." (as a HEAD reply spells some) before "x-amz-...".
  std::map<std::string, std::string> amz_headers;
  for (const auto& [name, value] : request_headers) {
    if (boost::algorithm::istarts_with(name, "x-amz-")) {
      // When two names differ only in case, emplace keeps the first in the map's order and drops
      // the other.
      amz_headers.emplace(boost::algorithm::to_lower_copy(name), value);
    }
  }
  for (const auto& [name, value] : amz_headers) text += name + ":" + value + "\n";
  return text + "/" + resource;
}

std::string MaskSecretHeaderLine(const std::string& line) {
  // The prefix matches in any case, and the value is replaced whole.
  if (boost::algorithm::istarts_with(line, "Proxy-Authorization:")) {
    return "Proxy-Authorization: ***";
  }
  return line;
}
