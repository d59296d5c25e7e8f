#pragma once
#include <boost/date_time/posix_time/ptime.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// Header names in byte order, so names that differ only in letter case are
// different keys; lookups may ignore ASCII case on request. A reply's header
// names are stored as they came: HTTP names are case-insensitive, and a front
// end may write "etag" where the service writes "ETag", so every read of a
// reply header ignores case.
using HeaderMap = std::map<std::string, std::string>;

// Position of the first name equal to name without regard to ASCII case, or end.
HeaderMap::iterator FindHeaderNoCase(HeaderMap& headers, const std::string& name);
HeaderMap::const_iterator FindHeaderNoCase(const HeaderMap& headers, const std::string& name);

std::string GetHeaderValue(const HeaderMap& headers, const std::string& name,
                           const std::string& default_value, bool no_case);
// Replaces the value of a matching name (keeping the name's stored case) or
// inserts the pair.
void SetHeader(HeaderMap& headers, const std::string& name, const std::string& value, bool no_case);
bool RemoveHeader(HeaderMap& headers, const std::string& name, bool no_case);
// Erases every name equal to name without regard to ASCII case (a reply may
// hold one name in two letter cases); the number erased.
size_t RemoveHeaderInAnyCase(HeaderMap& headers, const std::string& name);
bool GetHeaderInto(const HeaderMap& headers, const std::string& name, std::string& value,
                   bool no_case);
// The number's base comes from its prefix (0x hexadecimal, a leading 0
// octal, else decimal).
bool GetHeaderUInt64(const HeaderMap& headers, const std::string& name, uint64_t& value,
                     bool no_case);
// The value read as an HTTP date (not-a-date when it does not read).
bool GetHeaderTime(const HeaderMap& headers, const std::string& name,
                   boost::posix_time::ptime& time, bool no_case);
