/*
 * Reads endpoint strings: the host part with an optional port or bracketed IPv6 address, a region
 * taken from host labels or from an authorization error message, and protocol spellings brought to
 * one form. IsIpAddressEndPoint and IsAmazonEndPoint both start from HostOfEndPoint, and an empty
 * host from it makes both false.
 */
#include "foundation/endpoint_texts.hpp"

#include <arpa/inet.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <boost/regex.hpp>
#include <cctype>
#include <vector>

std::string GetRegionFromEndPoint(const std::string& host) {
  // Starts with one label so each dot opens a new one; "a..b" gives three labels, one of them
  // empty.
  std::vector<std::string> labels(1);
  for (char c : host) {
    if (c == '.') {
      labels.emplace_back();
    } else {
      labels.back() += c;
    }
  }
  // "s3.provider.tld" has three labels and gives no region.
  if (labels.size() <= 3) return {};
  return labels[labels.size() - 3];
}

namespace {

bool AllDigits(const std::string& text) {
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The host part of "host", "host:port", "[v6]" or "[v6]:port".
std::string HostOfEndPoint(const std::string& endpoint) {
  const std::string address = endpoint.substr(0, endpoint.find('/'));
  if (!address.empty() && address.front() == '[') {
    const size_t close = address.find(']');
    if (close == std::string::npos) return {};
    const std::string rest = address.substr(close + 1);
    // After the bracket only nothing or ":" plus digits is accepted: "[::1]:9000" gives "::1",
    // while "[::1]x" gives empty.
    if (!rest.empty() && (rest[0] != ':' || !AllDigits(rest.substr(1)))) return {};
    return address.substr(1, close - 1);
  }
  const size_t colon = address.find(':');
  // More than one colon: a bare IPv6 address, which has no port.
  if (colon == std::string::npos || address.find(':', colon + 1) != std::string::npos) {
    return address;
  }
  // "host:9000" gives "host", but "host:abc" gives an empty host.
  return AllDigits(address.substr(colon + 1)) ? address.substr(0, colon) : std::string();
}

}  // namespace

bool IsIpAddressEndPoint(const std::string& endpoint) {
  const std::string host = HostOfEndPoint(endpoint);
  if (host.empty()) return false;
  unsigned char address[16];
  if (inet_pton(AF_INET, host.c_str(), address) == 1) return true;
  // A zone ("fe80::1%eth0") names an interface, not another host.
  const std::string v6 = host.substr(0, host.find('%'));
  return inet_pton(AF_INET6, v6.c_str(), address) == 1;
}

bool IsAmazonEndPoint(const std::string& endpoint) {
  std::string host = HostOfEndPoint(endpoint);
  // "s3.amazonaws.com." is checked as "s3.amazonaws.com".
  if (!host.empty() && host.back() == '.') host.pop_back();  // a fully qualified name
  // The dot before "amazonaws.com" keeps names like "notamazonaws.com" from matching.
  return boost::algorithm::iequals(host, "amazonaws.com") ||
         boost::algorithm::iends_with(host, ".amazonaws.com");
}

std::string GetRegionFromAuthError(const std::string& message) {
  try {
    // Built once on the first call; the second group is the region the service expects, the first
    // the one that was sent.
    static const boost::regex pattern(
        "The authorization header is malformed; the region '(.*)' is wrong; expecting '(.*)'",
        boost::regex::icase);
    boost::smatch match;
    if (boost::regex_search(message, match, pattern)) return match[2].str();
  } catch (const std::exception&) {
    // A message the matcher cannot handle names no region.
  }
  return {};
}

std::string NormalizeProtocol(const std::string& text) {
  std::string out = boost::algorithm::to_lower_copy(boost::algorithm::trim_copy(text));
  if (boost::algorithm::ends_with(out, ":")) {
    out += "//";
  } else if (boost::algorithm::ends_with(out, ":/")) {
    out += "/";
  }
  if (!boost::algorithm::ends_with(out, "://")) out += "://";
  return out;
}

std::string StripProtocolSeparator(const std::string& text) {
  // Removes every "://", not only the first.
  return boost::algorithm::replace_all_copy(text, "://", "");
}
