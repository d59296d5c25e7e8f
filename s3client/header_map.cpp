/*
 * Header lookups over a byte-ordered map, each able to match names exactly or without regard to
 * ASCII case. One template search serves every reader and writer. The setters and removers change
 * only the first match it finds; RemoveHeaderInAnyCase is the one function that clears every
 * spelling of a name.
 */
#include "s3client/header_map.hpp"

#include <cerrno>
#include <cstdlib>

#include "foundation/text_helpers.hpp"
#include "foundation/time_texts.hpp"

namespace {

// An exact search uses the map's own ordered find. A case-blind search walks every entry and
// returns the first match in byte order. For example, with both "ETag" and "etag" stored, a search
// for "etag" returns the "ETag" entry, because uppercase letters sort before lowercase ones.
template <typename Map, typename It>
It FindHeader(Map& headers, const std::string& name, bool no_case) {
  if (!no_case) return headers.find(name);
  for (It it = headers.begin(); it != headers.end(); ++it) {
    if (EqualsIgnoringAsciiCase(it->first, name)) return it;
  }
  return headers.end();
}

}  // namespace

HeaderMap::iterator FindHeaderNoCase(HeaderMap& headers, const std::string& name) {
  return FindHeader<HeaderMap, HeaderMap::iterator>(headers, name, true);
}

HeaderMap::const_iterator FindHeaderNoCase(const HeaderMap& headers, const std::string& name) {
  return FindHeader<const HeaderMap, HeaderMap::const_iterator>(headers, name, true);
}

std::string GetHeaderValue(const HeaderMap& headers, const std::string& name,
                           const std::string& default_value, bool no_case) {
  auto it = FindHeader<const HeaderMap, HeaderMap::const_iterator>(headers, name, no_case);
  return it == headers.end() ? default_value : it->second;
}

// With no_case set, the first match in byte order takes the new value and keeps its stored
// spelling. Other spellings of the name are left as they are. When nothing matches, the name is
// inserted exactly as given.
void SetHeader(HeaderMap& headers, const std::string& name, const std::string& value,
               bool no_case) {
  auto it = FindHeader<HeaderMap, HeaderMap::iterator>(headers, name, no_case);
  if (it != headers.end()) {
    it->second = value;
  } else {
    headers.emplace(name, value);
  }
}

// Erases at most one entry, the first match, so another spelling of the same name can remain.
bool RemoveHeader(HeaderMap& headers, const std::string& name, bool no_case) {
  auto it = FindHeader<HeaderMap, HeaderMap::iterator>(headers, name, no_case);
  if (it == headers.end()) return false;
  headers.erase(it);
  return true;
}

size_t RemoveHeaderInAnyCase(HeaderMap& headers, const std::string& name) {
  return std::erase_if(
      headers, [&name](const auto& header) { return EqualsIgnoringAsciiCase(header.first, name); });
}

bool GetHeaderInto(const HeaderMap& headers, const std::string& name, std::string& value,
                   bool no_case) {
  auto it = FindHeader<const HeaderMap, HeaderMap::const_iterator>(headers, name, no_case);
  if (it == headers.end()) return false;
  value = it->second;
  return true;
}

bool GetHeaderUInt64(const HeaderMap& headers, const std::string& name, uint64_t& value,
                     bool no_case) {
  auto it = FindHeader<const HeaderMap, HeaderMap::const_iterator>(headers, name, no_case);
  if (it == headers.end()) return false;
  // strtoull sets errno only when it fails, so errno is cleared first; otherwise a leftover ERANGE
  // would reject a good value.
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(it->second.c_str(), &end, 0);
  // The read fails when no digits were taken or the number does not fit in unsigned long long.
  if (end == it->second.c_str() || errno == ERANGE) return false;
  value = parsed;
  return true;
}

bool GetHeaderTime(const HeaderMap& headers, const std::string& name,
                   boost::posix_time::ptime& time, bool no_case) {
  auto it = FindHeader<const HeaderMap, HeaderMap::const_iterator>(headers, name, no_case);
  // Once the name is found the result is true, whatever its value reads as.
  if (it == headers.end()) return false;
  time = HTTP_Date_2_PTime(it->second);
  return true;
}
