/*
 * Sorts header names, in any letter case, into the groups a copy carries from a HEAD reply, and
 * filters a reply down to them. Each predicate tests one group, CopyCarriesReplyHeader joins them,
 * and CopyKeptHeaders applies it to every reply header.
 */
#include "s3client/copy_kept_headers.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "foundation/text_helpers.hpp"

namespace {

using boost::algorithm::iequals;
using boost::algorithm::istarts_with;

const char* const kContentHeaders[] = {
    "Cache-Control",    "Content-Disposition", "Content-Encoding",
    "Content-Language", "Content-Type",        "Expires",
};

const char* const kObjectSettings[] = {
    "x-amz-website-redirect-location",     "x-amz-storage-class",          "x-amz-object-lock-mode",
    "x-amz-object-lock-retain-until-date", "x-amz-object-lock-legal-hold",
};

constexpr const char* kUserMetadataPrefix = "x-amz-meta-";
constexpr const char* kEncryptionHeader = "x-amz-server-side-encryption";

}  // namespace

bool IsContentHeaderName(const std::string& name) {
  return EqualsOneIgnoringAsciiCase(name, kContentHeaders);
}

bool IsUserMetadataName(const std::string& name) {
  // The length check rejects the bare prefix: "x-amz-meta-" alone is no metadata name.
  return istarts_with(name, kUserMetadataPrefix) &&
         name.size() > std::char_traits<char>::length(kUserMetadataPrefix);
}

bool IsEncryptionHeaderName(const std::string& name) {
  const std::string encryption = kEncryptionHeader;
  // Matches the header itself and any name extending it after a dash;
  // "x-amz-server-side-encryptionX" fails both tests.
  return iequals(name, encryption) || istarts_with(name, encryption + "-");
}

bool IsObjectSettingName(const std::string& name) {
  return EqualsOneIgnoringAsciiCase(name, kObjectSettings);
}

bool CopyCarriesReplyHeader(const std::string& name) {
  return IsUserMetadataName(name) || IsContentHeaderName(name) || IsEncryptionHeaderName(name) ||
         IsObjectSettingName(name);
}

HeaderMap CopyKeptHeaders(const HeaderMap& reply) {
  HeaderMap kept;
  for (const auto& [name, value] : reply) {
    // Looking up kept without case drops later spellings of a name already kept.
    if (CopyCarriesReplyHeader(name) && FindHeaderNoCase(kept, name) == kept.end()) {
      kept.emplace(name, value);
    }
  }
  return kept;
}
