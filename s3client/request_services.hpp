#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AWS_RESULT_DATA;
class SigningKeyCache;

// What the request sender takes from the time, hash, signature and reply
// helpers, in one place.
struct RequestClock {
  std::string http_date;    // Date header value, clock correction applied
  int64_t seconds = 0;      // the same instant in calendar seconds
  int32_t offset_used = 0;  // the clock correction the date carries
};

RequestClock RequestDateNow();
// Moves the process-wide clock offset by -skew seconds from the offset the
// skewed request was dated with (so concurrent reports correct it once).
void CorrectRequestClock(int32_t skew, std::optional<int32_t> dated_with = std::nullopt);
// Request time minus server time in whole seconds; false when either text
// does not read or the skew is past what the clock offset can hold. Each time that reads is also
// given as a text for diagnostics.
bool MeasureClockSkew(const std::string& server_time, const std::string& request_time,
                      int64_t& skew, std::string& server_text, std::string& request_text);

std::string V2Signature(const std::string& secret, const std::string& string_to_sign);
std::string IsoRequestDate(int64_t seconds);
std::string Sha256Hex(const std::string& data);

struct V4SigningInput {
  int64_t seconds = 0;
  std::string secret;
  std::string access_key_id;
  std::string region;
  std::string method;
  std::string path_and_query;
  std::vector<std::string> header_lines;
  std::string payload_hash;
  // Where the signing key is kept between requests; none derives it each time.
  SigningKeyCache* key_cache = nullptr;
};
// The complete "Authorization: ..." line, with the canonical request and the
// string to sign for diagnostics.
std::string V4AuthorizationLine(const V4SigningInput& input, std::string& canonical_request,
                                std::string& string_to_sign);

// Reads the S3 error reply into the result. A reply that was cut (`truncated`)
// or is past the bounds of a reply is not read; the extra information of the
// result then says why.
void ReadErrorReply(AWS_RESULT_DATA& result, const std::string& body, bool truncated);
std::string ReplyValue(const std::string& body, const std::string& dotted_path);
std::string RegionFromAuthError(const std::string& message);
