#include "s3client/request_services.hpp"

#include <atomic>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/regex.hpp>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "foundation/endpoint_texts.hpp"
#include "foundation/hashes.hpp"
#include "foundation/time_texts.hpp"
#include "s3client/result_data.hpp"
#include "s3client/signature_v4.hpp"

namespace {

// The client's own copy of the algorithm name it signs with.
const std::string kSignatureAlgorithm = "AWS4-HMAC-SHA256";

std::atomic<int32_t> g_clock_offset{0};

std::string FormatUtc(int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char buffer[256];
  const size_t n = std::strftime(buffer, sizeof buffer, format, &parts);
  return std::string(buffer, n);
}

}  // namespace

RequestClock RequestDateNow() {
  RequestClock clock;
  clock.seconds = static_cast<int64_t>(std::time(nullptr)) + g_clock_offset.load();
  clock.http_date = FormatUtc(clock.seconds, "%a, %d %b %Y %H:%M:%S GMT");
  return clock;
}

void CorrectRequestClock(int32_t skew) {
  g_clock_offset.fetch_sub(skew);
}

bool MeasureClockSkew(const std::string& server_time, const std::string& request_time,
                      int64_t& skew, std::string& server_text, std::string& request_text) {
  const boost::posix_time::ptime server = ISO8601Z_2_PTime(server_time);
  const boost::posix_time::ptime request = HTTP_Date_2_PTime(request_time);
  if (server.is_not_a_date_time() || request.is_not_a_date_time()) return false;
  server_text = boost::posix_time::to_simple_string(server);
  request_text = boost::posix_time::to_simple_string(request);
  skew = (request - server).total_seconds();
  return true;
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
  return AWSV4::calculate_signature_header(input.seconds, input.secret, input.access_key_id,
                                           input.region, "s3", kSignatureAlgorithm, input.method,
                                           input.path_and_query, input.header_lines, std::string(),
                                           input.payload_hash, &canonical_request, &string_to_sign);
}

void ReadErrorReply(AWS_RESULT_DATA& result, const std::string& body) {
  const std::string code = ReplyValue(body, "Error.Code");
  const std::string message = ReplyValue(body, "Error.Message");
  const std::string resource = ReplyValue(body, "Error.Resource");
  if (!code.empty()) result.s3_error_code = code;
  if (!message.empty()) result.s3_error_message = message;
  if (!resource.empty()) result.s3_error_resource = resource;
}

std::string ReplyValue(const std::string& body, const std::string& dotted_path) {
  try {
    std::istringstream in(body);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(in, tree);
    return tree.get<std::string>(dotted_path, "");
  } catch (const std::exception&) {
    return std::string();
  }
}

std::string RegionFromAuthError(const std::string& message) {
  return GetRegionFromAuthError(message);
}

std::string SystemHttpsProxy() {
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return std::string();
}
