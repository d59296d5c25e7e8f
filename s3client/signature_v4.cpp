/*
 * Builds an AWS Signature Version 4 Authorization header for a request. The path and query are
 * parsed and re-encoded into their canonical forms, and header lines become a map of lower-case
 * names to compressed values. These pieces, together with the payload hash, form the canonical
 * request. Its hash, the timestamp and the credential scope make the string to sign. A key is
 * chained through HMACs of date, region, service and "aws4_request", and that key signs the
 * string.
 */
#include "s3client/signature_v4.hpp"

#include <Poco/Exception.h>
#include <Poco/StringTokenizer.h>
#include <Poco/URI.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <utility>

#include "foundation/hashes.hpp"

namespace AWSV4 {

const std::string STRING_TO_SIGN_ALGO_SHA256 = "AWS4-HMAC-SHA256";

namespace {

// The signing-key chain starts with this prefix placed before the secret.
const std::string kKeyPrefix = "AWS4";
const std::string kScopeTerminator = "aws4_request";
const std::string kLineEnd = "\n";

// Every printable ASCII punctuation character except "-", ".", "_", "~" and,
// for paths, "/": what remains unencoded is exactly the unreserved set.
const std::string kPathReserved = "!\"#$%&'()*+,:;<=>?@[\\]^`{|}";
const std::string kQueryReserved = "!\"#$%&'()*+,/:;<=>?@[\\]^`{|}";

const char* const kWhiteSpace = " \t\n\v\f\r";

// Covers space plus every character from tab through carriage return, the same set as kWhiteSpace.
bool IsWhiteSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  // Text made only of white space becomes empty. Otherwise find_last_not_of finds a character,
  // because one was found from the front.
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// Trimmed, every inner run of white space shrunk to its first character.
std::string CompressValue(const std::string& value) {
  const std::string trimmed = Trim(value);
  std::string result;
  result.reserve(trimmed.size());
  for (char c : trimmed) {
    if (IsWhiteSpace(c) && !result.empty() && IsWhiteSpace(result.back())) continue;
    result.push_back(c);
  }
  return result;
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// "a,,b," gives {"a","b"}. start passes the end of the text only after the last piece, which ends
// the loop.
std::vector<std::string> SplitDroppingEmpty(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Returns an empty string when gmtime_r fails. A 32-byte buffer is large enough for both formats
// used here.
std::string FormatUtc(const RequestTime& requestDate, const char* format) {
  const std::time_t seconds = static_cast<std::time_t>(requestDate);
  std::tm calendar{};
  if (gmtime_r(&seconds, &calendar) == nullptr) return std::string();
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, format, &calendar);
  return std::string(text, length);
}

// A path-only uri is taken apart here rather than by the URI parser, which
// would read a key that begins with "/" ("//key") as a host name.
Poco::URI ParseRequestUri(const std::string& text) {
  // A full URI, or any text not beginning with "/", goes to the parser unchanged.
  if (text.empty() || text.front() != '/') return Poco::URI(text);
  const std::size_t query = text.find('?');
  Poco::URI uri;
  // "/my%20key?acl" becomes the path "/my key" and the raw query "acl"; canonicalize_uri then
  // encodes the path again.
  uri.setPath(text.substr(0, query));  // decodes the escapes
  if (query != std::string::npos) uri.setRawQuery(text.substr(query + 1));
  return uri;
}

}  // namespace

std::string join(const std::vector<std::string>& items, const std::string& separator) {
  std::string result;
  // Reserves the exact final length, counting one separator fewer than the items.
  std::size_t length = items.empty() ? 0 : separator.size() * (items.size() - 1);
  for (const std::string& item : items) length += item.size();
  result.reserve(length);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) result += separator;
    result += items[i];
  }
  return result;
}

std::string sha256(const std::string& text) {
  unsigned char digest[kMaxDigestLength];
  // The raw digest bytes, with the length CalculateSHA256 reports; no text encoding is applied.
  const std::size_t length = CalculateSHA256(digest, text.data(), text.size());
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string sha256_base16(const std::string& text) {
  unsigned char digest[kMaxDigestLength];
  return Hash2String(digest, CalculateSHA256(digest, text.data(), text.size()));
}

// On input, length is the capacity of digest; on output, it is the number of bytes written. It
// becomes 0, with false returned, when the HMAC failed or would not fit.
bool hmac_sha256(const unsigned char* key, std::size_t keyLength, const std::string& data,
                 unsigned char* digest, unsigned int& length) {
  unsigned char result[kMaxDigestLength];
  const std::size_t written = CalculateHMAC(result, key, keyLength, data.data(), data.size(), true);
  if (written == 0 || written > length) {
    length = 0;
    return false;
  }
  std::copy(result, result + written, digest);
  length = static_cast<unsigned int>(written);
  return true;
}

bool hmac_sha256(const std::string& key, const std::string& data, unsigned char* digest,
                 unsigned int& length) {
  return hmac_sha256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), data, digest,
                     length);
}

std::string hmac_sha256_base16(const unsigned char* key, std::size_t keyLength,
                               const std::string& data) {
  unsigned char digest[kMaxDigestLength];
  // The whole digest buffer is the capacity; an empty string signals failure.
  unsigned int length = sizeof digest;
  if (!hmac_sha256(key, keyLength, data, digest, length)) return std::string();
  return Hash2String(digest, length);
}

std::string hmac_sha256_base16(const std::string& key, const std::string& data) {
  return hmac_sha256_base16(reinterpret_cast<const unsigned char*>(key.data()), key.size(), data);
}

std::string canonicalize_uri(const Poco::URI& uri) {
  const std::string& path = uri.getPath();
  // An empty path is signed as "/".
  if (path.empty()) return "/";
  std::string encoded;
  // Every reserved character is percent-encoded, "/" included only in the query set. Because the
  // path was decoded on parsing, "%2F" and "/" cannot be told apart here.
  Poco::URI::encode(path, kPathReserved, encoded);
  return encoded;
}

std::string canonicalize_query(const Poco::URI& uri) {
  const std::string query = uri.getRawQuery();
  if (query.empty()) return std::string();
  std::vector<std::string> pairs;
  const Poco::StringTokenizer pieces(query, "&");
  std::size_t count = pieces.count();
  // A "&" at the very end ends the last pair; it opens no empty one.
  if (query.back() == '&' && count > 0 && pieces[count - 1].empty()) --count;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& piece = pieces[i];
    // A piece without "=" is signed as "name=", so "acl" becomes "acl=".
    const std::size_t equals = piece.find('=');
    const std::string rawName = piece.substr(0, equals);
    const std::string rawValue = equals == std::string::npos ? "" : piece.substr(equals + 1);
    std::string name, value, encodedName, encodedValue;
    // Each name and value is decoded and then encoded again. As a result, "a%20b" and "a b" are
    // signed the same way, and escapes in the request differ from the canonical ones only in form.
    Poco::URI::decode(rawName, name);
    Poco::URI::decode(rawValue, value);
    Poco::URI::encode(name, kQueryReserved, encodedName);
    Poco::URI::encode(value, kQueryReserved, encodedValue);
    pairs.push_back(encodedName + "=" + encodedValue);
  }
  // The whole "name=value" strings are sorted: "b=2&a=1&" becomes "a=1&b=2".
  std::sort(pairs.begin(), pairs.end());
  return join(pairs, "&");
}

HeaderMap canonicalize_headers(const std::vector<std::string>& headers) {
  HeaderMap map;
  for (const std::string& line : headers) {
    const std::size_t colon = line.find(':');
    // A line with no colon becomes a header with its whole text as the name and an empty value.
    std::string name = AsciiLower(Trim(line.substr(0, colon)));
    std::string value =
        colon == std::string::npos ? std::string() : CompressValue(line.substr(colon + 1));
    const auto found = map.find(name);
    if (found == map.end()) {
      map.emplace(std::move(name), std::move(value));
      continue;
    }
    // A repeated name merges its values by splitting on commas, dropping empty pieces and sorting.
    // "b,a" followed by "c" becomes "a,b,c", while a value seen only once keeps its order.
    std::vector<std::string> parts = SplitDroppingEmpty(found->second + "," + value, ',');
    std::sort(parts.begin(), parts.end());
    found->second = join(parts, ",");
  }
  return map;
}

std::string map_headers_string(const HeaderMap& headers) {
  std::size_t length = 0;
  // Each line takes its name, its value, a colon and a newline; that makes the 2.
  for (const auto& [name, value] : headers) length += name.size() + value.size() + 2;
  std::string text;
  text.reserve(length);
  for (const auto& [name, value] : headers)
    text.append(name).append(":").append(value).append(kLineEnd);
  return text;
}

// Names follow the map's order, the same order the canonical header lines take.
std::string map_signed_headers(const HeaderMap& headers) {
  std::vector<std::string> names;
  names.reserve(headers.size());
  for (const auto& entry : headers) names.push_back(entry.first);
  return join(names, ";");
}

std::string canonicalize_request(const std::string& method, const std::string& canonicalUri,
                                 const std::string& canonicalQuery,
                                 const std::string& canonicalHeaders,
                                 const std::string& signedHeaders, const std::string& payloadHash) {
  return join({method, canonicalUri, canonicalQuery, canonicalHeaders, signedHeaders, payloadHash},
              kLineEnd);
}

std::string string_to_sign(const std::string& algorithm, const RequestTime& requestDate,
                           const std::string& credentialScope, const std::string& hashedRequest) {
  // The timestamp takes the form %Y%m%dT%H%M%SZ in UTC, so it does not depend on the local time
  // zone.
  return join({algorithm, ISO8601_date(requestDate), credentialScope, hashedRequest}, kLineEnd);
}

std::string credential_scope(const RequestTime& requestDate, const std::string& region,
                             const std::string& service) {
  return join({utc_yyyymmdd(requestDate), region, service, kScopeTerminator}, "/");
}

std::string ISO8601_date(const RequestTime& requestDate) {
  return FormatUtc(requestDate, "%Y%m%dT%H%M%SZ");
}

std::string utc_yyyymmdd(const RequestTime& requestDate) {
  return FormatUtc(requestDate, "%Y%m%d");
}

// key must be filled completely: true is returned only when the last HMAC length equals
// key.size().
bool signing_key(const RequestTime& requestDate, const std::string& secret,
                 const std::string& region, const std::string& service, SigningKey& key) {
  unsigned int length = key.size();
  // The first link is keyed by the prefix joined to the secret, and it signs the day of the
  // request.
  if (!hmac_sha256(kKeyPrefix + secret, utc_yyyymmdd(requestDate), key.data(), length)) {
    return false;
  }
  // Each later link is keyed by the previous digest, in a fixed order: region, service, then the
  // scope terminator.
  for (const std::string* data : {&region, &service, &kScopeTerminator}) {
    unsigned char next[kMaxDigestLength];
    unsigned int nextLength = sizeof next;
    if (!hmac_sha256(key.data(), length, *data, next, nextLength)) return false;
    // The next digest overwrites the key in place. Keeping it in next first means the HMAC never
    // reads a key that it is also writing.
    std::copy(next, next + nextLength, key.data());
    length = nextLength;
  }
  return length == key.size();
}

std::string signature_with_key(const SigningKey& key, const std::string& stringToSign) {
  return hmac_sha256_base16(key.data(), key.size(), stringToSign);
}

// Returns an empty string when the key cannot be derived.
std::string calculate_signature(const RequestTime& requestDate, const std::string& secret,
                                const std::string& region, const std::string& service,
                                const std::string& stringToSign) {
  SigningKey key;
  if (!signing_key(requestDate, secret, region, service, key)) return "";
  return signature_with_key(key, stringToSign);
}

std::string calculate_signature_header(const RequestTime& requestDate, const std::string& secret,
                                       const std::string& accesskeyID, const std::string& region,
                                       const std::string& service, const std::string& algorithm,
                                       const std::string& method, const std::string& uri,
                                       const std::vector<std::string>& headers,
                                       const std::string& payload, const std::string& payloadHash,
                                       std::string* canonicalRequest, std::string* stringToSign,
                                       const SigningKey* signingKey) {
  std::string canonicalUri, canonicalQuery;
  try {
    Poco::URI parsed = ParseRequestUri(uri);
    // Paths for services other than s3 are normalized, which removes "." and ".." segments. An S3
    // key keeps them as sent.
    if (service != "s3") parsed.normalize();
    canonicalUri = canonicalize_uri(parsed);
    // A malformed escape in the query surfaces here, as the parser's message.
    canonicalQuery = canonicalize_query(parsed);
  } catch (const Poco::Exception& error) {
    // On a parse failure, the return value is the parser's message rather than a header line
    // beginning "Authorization: ".
    return error.displayText();
  } catch (const std::exception& error) {
    return error.what();
  }
  const HeaderMap headerMap = canonicalize_headers(headers);
  // A header list that yields no names is reported as text, not signed.
  if (headerMap.empty()) return "request headers are malformed";
  const std::string signedHeaders = map_signed_headers(headerMap);
  const std::string request = canonicalize_request(
      AsciiUpper(method), canonicalUri, canonicalQuery, map_headers_string(headerMap),
      signedHeaders, payloadHash.empty() ? sha256_base16(payload) : payloadHash);
  const std::string scope = credential_scope(requestDate, region, service);
  const std::string toSign = string_to_sign(algorithm, requestDate, scope, sha256_base16(request));
  // A given signingKey skips the HMAC chain and is used as it is, so it must have been derived for
  // the same day, region and service as this scope.
  const std::string signature =
      signingKey != nullptr ? signature_with_key(*signingKey, toSign)
                            : calculate_signature(requestDate, secret, region, service, toSign);
  // Callers that pass the pointers get the intermediate texts back; null pointers skip them.
  if (canonicalRequest != nullptr) *canonicalRequest = request;
  if (stringToSign != nullptr) *stringToSign = toSign;
  return "Authorization: " + algorithm + " Credential=" + accesskeyID + "/" + scope +
         ", SignedHeaders=" + signedHeaders + ", Signature=" + signature;
}

}  // namespace AWSV4
