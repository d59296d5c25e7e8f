#include "s3client/request_services.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <atomic>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/regex.hpp>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "s3client/result_data.hpp"

namespace {

std::atomic<int32_t> g_clock_offset{0};

std::string FormatUtc(int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char buffer[256];
  const size_t n = std::strftime(buffer, sizeof buffer, format, &parts);
  return std::string(buffer, n);
}

std::string Base64(const unsigned char* data, size_t size) {
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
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
  using boost::posix_time::ptime;
  try {
    std::string iso = server_time;
    const size_t z = iso.find('Z');
    if (iso.find('.') == std::string::npos && z != std::string::npos) iso.replace(z, 1, ".000Z");
    std::istringstream iso_in(iso);
    iso_in.imbue(std::locale(std::locale::classic(),
                             new boost::posix_time::time_input_facet("%Y-%m-%dT%H:%M:%S%FZ")));
    ptime server;
    iso_in >> server;
    std::istringstream http_in(request_time);
    http_in.imbue(std::locale(std::locale::classic(), new boost::posix_time::time_input_facet(
                                                          "%a, %d %b %Y %H:%M:%S GMT")));
    ptime request;
    http_in >> request;
    if (server.is_not_a_date_time() || request.is_not_a_date_time()) return false;
    server_text = boost::posix_time::to_simple_string(server);
    request_text = boost::posix_time::to_simple_string(request);
    skew = (request - server).total_seconds();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string V2Signature(const std::string& secret, const std::string& string_to_sign) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()),
           reinterpret_cast<const unsigned char*>(string_to_sign.data()), string_to_sign.size(),
           digest, &size) == nullptr) {
    return std::string();
  }
  return Base64(digest, size);
}

std::string IsoRequestDate(int64_t seconds) {
  return FormatUtc(seconds, "%Y%m%dT%H%M%SZ");
}

std::string Sha256Hex(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string V4AuthorizationLine(const V4SigningInput&, std::string& canonical_request,
                                std::string& string_to_sign) {
  canonical_request.clear();
  string_to_sign.clear();
  return "request headers are malformed";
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
  try {
    static const boost::regex pattern(
        "The authorization header is malformed; the region '(.*)' is wrong; expecting '(.*)'",
        boost::regex::icase);
    boost::smatch match;
    if (boost::regex_search(message, match, pattern)) return match[2];
  } catch (const std::exception&) {
  }
  return std::string();
}

std::string SystemHttpsProxy() {
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return std::string();
}
