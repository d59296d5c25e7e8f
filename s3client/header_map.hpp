#pragma once
#include <boost/date_time/posix_time/ptime.hpp>
#include <cstdint>
#include <map>
#include <string>

// Header names in byte order, so names that differ only in letter case are
// different keys; lookups may ignore ASCII case on request.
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
bool GetHeaderInto(const HeaderMap& headers, const std::string& name, std::string& value,
                   bool no_case);
// Exact lookup; the number's base comes from its prefix (0x hexadecimal, a
// leading 0 octal, else decimal).
bool GetHeaderUInt64(const HeaderMap& headers, const std::string& name, uint64_t& value);
// Exact lookup; the value read as an HTTP date (not-a-date when it does not
// read).
bool GetHeaderTime(const HeaderMap& headers, const std::string& name,
                   boost::posix_time::ptime& time);
