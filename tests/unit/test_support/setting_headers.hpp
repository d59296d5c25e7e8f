#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include <boost/algorithm/string/predicate.hpp>

#include "unit/s3client/loopback_http_server.hpp"

namespace test_support {

// The header lines of a request that give the new object's settings
// (Content-Type, the ACL, encryption, storage class, user metadata but the
// program's own stamps), as sent, sorted: two lines of one name show a
// header sent twice.
inline std::vector<std::string> SettingHeaderLines(const loopback::Request& request) {
  using boost::algorithm::iequals;
  using boost::algorithm::istarts_with;
  std::vector<std::string> lines;
  for (const std::string& line : request.header_lines) {
    const std::string name = line.substr(0, line.find(':'));
    const bool setting =
        iequals(name, "Content-Type") || iequals(name, "x-amz-acl") ||
        istarts_with(name, "x-amz-grant-") || iequals(name, "x-amz-server-side-encryption") ||
        iequals(name, "x-amz-storage-class") ||
        (istarts_with(name, "x-amz-meta-") && !istarts_with(name, "x-amz-meta-corvants-"));
    if (setting) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace test_support
