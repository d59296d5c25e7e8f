#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Poco {
class URI;
}

// AWS Signature Version 4 of one HTTP request: canonical request, string to
// sign, credential scope and the HMAC-SHA256 key chain, ending in the
// complete "Authorization" header line. Every function is reentrant.
namespace AWSV4 {

// "AWS4-HMAC-SHA256"; every caller passes it as the algorithm.
extern const std::string STRING_TO_SIGN_ALGO_SHA256;

// Seconds since 1970-01-01 00:00:00 UTC.
using RequestTime = std::int64_t;

// Canonical header map: lower-case name -> canonical value, in byte order.
using HeaderMap = std::map<std::string, std::string>;

std::string join(const std::vector<std::string>& items, const std::string& separator);

// The 32-byte SHA-256 digest of the text's bytes (empty when the library fails).
std::string sha256(const std::string& text);
// That digest as 64 lower-case hexadecimal digits.
std::string sha256_base16(const std::string& text);

// HMAC-SHA256 of `data` under `key`. `length` holds the room of `digest` on
// entry and the bytes written on return; false when the library fails.
bool hmac_sha256(const std::string& key, const std::string& data, unsigned char* digest,
                 unsigned int& length);
bool hmac_sha256(const unsigned char* key, std::size_t keyLength, const std::string& data,
                 unsigned char* digest, unsigned int& length);
// The same as 64 lower-case hexadecimal digits; "" when the library fails.
std::string hmac_sha256_base16(const std::string& key, const std::string& data);
std::string hmac_sha256_base16(const unsigned char* key, std::size_t keyLength,
                               const std::string& data);

// "/" for an empty path, else the (decoded) path encoded once, "/" kept.
std::string canonicalize_uri(const Poco::URI& uri);
// Query pieces decoded, re-encoded and sorted as whole name=value texts.
std::string canonicalize_query(const Poco::URI& uri);
// Header lines ("Name: value") to the canonical map: names trimmed and
// lower-cased, values trimmed with inner white-space runs shrunk, the values
// of a repeated name split at commas, sorted and joined.
HeaderMap canonicalize_headers(const std::vector<std::string>& headers);
// "name:value\n" for every entry.
std::string map_headers_string(const HeaderMap& headers);
// The names joined with ";".
std::string map_signed_headers(const HeaderMap& headers);

std::string canonicalize_request(const std::string& method, const std::string& canonicalUri,
                                 const std::string& canonicalQuery,
                                 const std::string& canonicalHeaders,
                                 const std::string& signedHeaders, const std::string& payloadHash);
std::string string_to_sign(const std::string& algorithm, const RequestTime& requestDate,
                           const std::string& credentialScope, const std::string& hashedRequest);
std::string credential_scope(const RequestTime& requestDate, const std::string& region,
                             const std::string& service);

// "%Y%m%dT%H%M%SZ" and "%Y%m%d" of the time in UTC.
std::string ISO8601_date(const RequestTime& requestDate);
std::string utc_yyyymmdd(const RequestTime& requestDate);

// The signing key of a day, region and service: the HMAC-SHA256 chain over
// "AWS4" + secret. False when a step of the chain fails.
using SigningKey = std::array<unsigned char, 32>;
bool signing_key(const RequestTime& requestDate, const std::string& secret,
                 const std::string& region, const std::string& service, SigningKey& key);
// The signature of `stringToSign` under a signing key: 64 hexadecimal digits,
// "" when the library fails.
std::string signature_with_key(const SigningKey& key, const std::string& stringToSign);

// 64 hexadecimal digits; "" when a step of the key chain fails.
std::string calculate_signature(const RequestTime& requestDate, const std::string& secret,
                                const std::string& region, const std::string& service,
                                const std::string& stringToSign);

// The "Authorization: ..." line (no line end) for the request. `uri` is an
// absolute URL or a path with an optional "?query", percent-encoded. For the
// service "s3" the path is signed as given (S3 keys may hold "//", "./" and
// "../"); other services sign it with dot segments and empty segments removed.
// An empty `payloadHash` means the SHA-256 of `payload`. A uri that cannot be
// parsed gives the parser's message instead of a header line, an empty header
// list "request headers are malformed"; nothing is thrown. A `signingKey`
// given (made for this date, region and service) saves deriving it again.
std::string calculate_signature_header(
    const RequestTime& requestDate, const std::string& secret, const std::string& accesskeyID,
    const std::string& region, const std::string& service, const std::string& algorithm,
    const std::string& method, const std::string& uri, const std::vector<std::string>& headers,
    const std::string& payload, const std::string& payloadHash = std::string(),
    std::string* canonicalRequest = nullptr, std::string* stringToSign = nullptr,
    const SigningKey* signingKey = nullptr);

}  // namespace AWSV4
