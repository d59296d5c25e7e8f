#include "foundation/endpoint_texts.hpp"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/regex.hpp>
#include <vector>

std::string GetRegionFromEndPoint(const std::string& host) {
  std::vector<std::string> labels(1);
  for (char c : host) {
    if (c == '.') {
      labels.emplace_back();
    } else {
      labels.back() += c;
    }
  }
  if (labels.size() <= 3) return {};
  return labels[labels.size() - 3];
}

std::string GetRegionFromAuthError(const std::string& message) {
  try {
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
  return boost::algorithm::replace_all_copy(text, "://", "");
}
