/*
 * Gathers the time, hash, signature and XML helpers that the request sender and the recovery rules
 * call. RequestDateNow reads the corrected clock once, so that the Date header, the V4 seconds and
 * the offset they carry describe one instant. MeasureClockSkew and CorrectRequestClock serve the
 * RequestTimeTooSkewed recovery: the first turns the reply's two times into seconds, and the
 * second moves the clock offset. V4AuthorizationLine passes a cached signing key when the cache
 * holds one. ReadErrorReply parses an error body only after its size and XML checks pass.
 */
#include "s3client/request_services.hpp"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "foundation/clock_offset.hpp"
#include "foundation/endpoint_texts.hpp"
#include "foundation/hashes.hpp"
#include "foundation/time_texts.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/result_data.hpp"
#include "s3client/signature_v4.hpp"
#include "s3client/signing_key_cache.hpp"
#include "s3client/xml_document_pass.hpp"
#include "s3client/xml_replies.hpp"

namespace {

// The client's own copy of the algorithm name it signs with.
const std::string kSignatureAlgorithm = "AWS4-HMAC-SHA256";
// The service name is part of both the signing-key cache lookup and the signature itself.
const std::string kService = "s3";

}  // namespace

RequestClock RequestDateNow() {
  RequestClock clock;
  // A single call fills all three fields, so the three cannot come from different readings of the
  // clock.
  clock.http_date = GetHTTPDateNow(&clock.seconds, &clock.offset_used);
  return clock;
}

void CorrectRequestClock(int32_t skew, std::optional<int32_t> dated_with) {
  AdjustClockOffset(skew, dated_with);
}

bool MeasureClockSkew(const std::string& server_time, const std::string& request_time,
                      int64_t& skew, std::string& server_text, std::string& request_text) {
  // The server time is read in ISO 8601 "Z" form. The request time is the HTTP date that the
  // request was sent with.
  const boost::posix_time::ptime server = ISO8601Z_2_PTime(server_time);
  const boost::posix_time::ptime request = HTTP_Date_2_PTime(request_time);
  // Each text is filled when its own time parses, even if the other time fails, so that
  // diagnostics can still show it.
  if (!server.is_not_a_date_time()) server_text = boost::posix_time::to_simple_string(server);
  if (!request.is_not_a_date_time()) request_text = boost::posix_time::to_simple_string(request);
  if (server.is_not_a_date_time() || request.is_not_a_date_time()) return false;
  // A positive skew means the local clock is ahead. For example, a request at 12:05:00 against a
  // server at 12:00:00 gives 300.
  skew = (request - server).total_seconds();
  // No clock offset reaches that far: the reply's times are not to be believed.
  return skew >= std::numeric_limits<int32_t>::min() && skew <= std::numeric_limits<int32_t>::max();
}

std::string V2Signature(const std::string& secret, const std::string& string_to_sign) {
  return HMAC_SHA1_Base64(secret, string_to_sign);
}

std::string IsoRequestDate(int64_t seconds) {
  return AWSV4::ISO8601_date(seconds);
}

std::string Sha256Hex(const std::string& data) {
  return AWSV4::sha256_base16(data);
}

std::string V4AuthorizationLine(const V4SigningInput& input, std::string& canonical_request,
                                std::string& string_to_sign) {
  AWSV4::SigningKey key;
  // When there is no cache or the lookup misses, a null key is passed, and the signature code
  // derives the key itself.
  const bool cached =
      input.key_cache != nullptr &&
      input.key_cache->Get(input.seconds, input.secret, input.region, kService, key);
  return AWSV4::calculate_signature_header(
      input.seconds, input.secret, input.access_key_id, input.region, kService, kSignatureAlgorithm,
      input.method, input.path_and_query, input.header_lines, std::string(), input.payload_hash,
      &canonical_request, &string_to_sign, cached ? &key : nullptr);
}

void ReadErrorReply(AWS_RESULT_DATA& result, const std::string& body, bool truncated) {
  std::string refused;
  if (truncated) {
    // The shift turns the byte bound into whole MiB; a bound of 2097152 bytes, for example, reads
    // as "2 MiB".
    refused = "it is larger than " + std::to_string(kMaxErrorReplyBytes >> 20) + " MiB";
  } else {
    const XmlPassResult pass = ReadXmlDocument(body, nullptr, XmlReadOptions());
    // A page that says it is another document (a proxy's XHTML page) is no
    // S3 Error document refused: it has nothing to read, and its status
    // line says all.
    const bool other_document = !pass.root.empty() && (pass.root != "Error" || !pass.root_of_s3);
    // This return leaves extra_info unset: the failure is described by the status line alone.
    if (pass.fault != ReplyFault::kNone && other_document) return;
    refused = ReplyFaultText(pass.fault, pass.detail);
  }
  // A fault text makes the body go unread. When ReplyFaultText gives an empty text, the document
  // is parsed.
  if (!refused.empty()) {
    result.extra_info = "The error reply was not read: " + refused + ".";
    return;
  }
  AWSReplyReaders::ParseErrorXML(result, body);
}

std::string ReplyValue(const std::string& body, const std::string& dotted_path) {
  return GetXMLValueByPath(body, dotted_path);
}

std::string RegionFromAuthError(const std::string& message) {
  return GetRegionFromAuthError(message);
}
