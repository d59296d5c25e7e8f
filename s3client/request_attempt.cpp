#include <curl/curl.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <cstdio>
#include <curlpp/Easy.hpp>
#include <curlpp/Options.hpp>
#include <list>

#include "foundation/text_helpers.hpp"
#include "foundation/unicode.hpp"
#include "foundation/windows_proxy.hpp"
#include "platform/console_print.hpp"
#include "platform/transfer_thread_signals.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/request_header_check.hpp"
#include "s3client/request_services.hpp"
#include "s3client/send_call.hpp"
#include "s3client/transport_adapters.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/transport_receive_socket.hpp"
#include "s3client/upper_case_bucket_error.hpp"

namespace {

constexpr const char* kEmptyBodySha256 =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// TLS 1.3 key exchange: OpenSSL sends a key share for the first group only.
// P-256 is the one group every TLS 1.3 server must support, so its share is
// taken at once and no HelloRetryRequest round trip is needed; the others
// remain on offer.
constexpr const char* kKeyExchangeGroups = "P-256:X25519:P-384:P-521";

// The library's own trace at verbosity 3, on standard error, with the proxy's
// credentials left out.
int TraceWithoutSecrets(curl_infotype type, char* data, size_t size) {
  std::string text(data, size);
  const char* prefix = "";
  switch (type) {
    case CURLINFO_TEXT:
      if (boost::algorithm::istarts_with(text, "Proxy auth")) return 0;
      prefix = "* ";
      break;
    case CURLINFO_HEADER_IN:
      prefix = "< ";
      break;
    case CURLINFO_HEADER_OUT: {
      std::string masked;
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        masked += "> " + MaskSecretHeaderLine(text.substr(start, end - start));
        start = end;
      }
      std::fflush(stdout);  // what was printed before comes first
      std::fwrite(masked.data(), 1, masked.size(), stderr);
      return 0;
    }
    default:
      return 0;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%s%s", prefix, text.c_str());
  return 0;
}

// A kept connection may turn out closed by the server once a request is on
// its way; the library then sends the request again on a new connection and
// needs the body from its first byte.
int RewindUploadCB(void* request, curl_off_t offset, int origin) {
  if (offset != 0 || origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  static_cast<AWS_IO*>(request)->RewindUpload();
  return CURL_SEEKFUNC_OK;
}

// What the library's call before each request it sends needs.
struct AttemptSends {
  AWS_IO* request;
  const HandleSockets* sockets;
};

// Called by the library before each request it sends, with the ends of the
// connection it sends on: the one the reply comes back on.
int BeforeEachSendCB(void* sends, char* peer_address, char* local_address, int peer_port,
                     int local_port) {
  const auto& attempt = *static_cast<AttemptSends*>(sends);
  ++attempt.request->network_sends;
  NoteReceiveSocket(*attempt.request, *attempt.sockets,
                    {local_address, local_port, peer_address, peer_port});
  return CURL_PREREQFUNC_OK;
}

// "Name: value", made in one piece. An empty value goes out as "Name;" so
// that the header is sent, as signed.
std::string RequestHeaderLine(const std::string& name, const std::string& value) {
  std::string line;
  line.reserve(name.size() + 2 + value.size());
  line += name;
  if (value.empty()) {
    line += ';';
  } else {
    line += ": ";
    line += value;
  }
  return line;
}

void CheckBucketCase(const std::string& resource) {
  const std::string bucket = BucketOfResource(resource);
  if (bucket != boost::algorithm::to_lower_copy(bucket)) {
    throw UpperCaseBucketError("Bucket names with upper case letters not supported.");
  }
}

}  // namespace

std::string AWS::ResolveProxy(std::string& bypass) const {
  std::string proxy = proxy_server_;
  bypass.clear();
  if (EqualsIgnoringAsciiCase(proxy, "auto")) {
    WIN_PROXY_INFO info;
    GetWindowsProxyInfo(info);
    if (!info.enabled || info.https_proxy.empty()) {
      proxy = "direct";
    } else {
      proxy = WideToUTF8(info.https_proxy);
      bypass = WideToUTF8(info.bypass);
    }
  }
  return proxy;
}

void AWS::PerformAttempt(SendCall& call, const std::string& url, const std::string& resource,
                         const std::string& method, AWS_IO& request, HttpConnections& connections) {
  using namespace curlpp::options;
  curlpp::Easy& handle = connections.easy;
  CheckBucketCase(resource);
  const bool v4 = UseV4Signature();
  std::list<std::string> headers;
  headers.push_back("Date: " + request.request_date);
  if (v4) {
    headers.push_back(call.signature);
  } else {
    headers.push_back("Authorization: AWS " + access_key_id_ + ":" + call.signature);
  }
  // Signature V2 signs the Date header and would have to sign an x-amz-date
  // header too (which then replaces the Date): the service rejects a V2
  // request that carries one unsigned, so only V4 requests carry it.
  if (v4) headers.push_back("x-amz-date:" + IsoRequestDate(call.request_time));
  if (v4 && GetHeaderValue(request.request_headers, "x-amz-content-sha256", "", false).empty()) {
    headers.push_back(std::string("x-amz-content-sha256:") + kEmptyBodySha256);
  }
  // The request's own headers first: the signature names them too.
  RefuseUnsendableHeaders(request.request_headers);
  RefuseUnsendableHeaders(headers);
  std::list<std::string> own_headers;
  for (const auto& [name, value] : request.request_headers) {
    own_headers.push_back(RequestHeaderLine(name, value));
  }
  headers.splice(headers.end(), own_headers);
  if (verbosity_ >= 3) {
    for (const auto& [name, value] : request.request_headers) {
      platform::ConsolePrintf("special header: %s: %s\n", name.c_str(), value.c_str());
    }
  }
  handle.setOpt(new WriteFunction(WriteDataCB{&request}));
  handle.setOpt(new HeaderFunction(HeaderCB{&request}));
  handle.setOpt(new ProgressFunction(ProgressCB{&request}));
  handle.setOpt(new NoProgress(false));
  // The library sends a request again by itself, on a new connection, when a
  // kept one closed before the reply's first byte: the service may then have
  // acted twice. Each send is counted so that none goes unseen, and the
  // connection each goes out on is the one its reply is acknowledged on.
  AttemptSends sends{&request, &connections.sockets};
  curl_easy_setopt(handle.getHandle(), CURLOPT_PREREQFUNCTION, BeforeEachSendCB);
  curl_easy_setopt(handle.getHandle(), CURLOPT_PREREQDATA, &sends);
  if (request.fresh_connection) curl_easy_setopt(handle.getHandle(), CURLOPT_FRESH_CONNECT, 1L);
  // Every transfer notes the sockets it opens and closes, so that a later
  // one knows each kept connection's socket.
  connections.sockets.Watch(handle.getHandle());
  // A transfer thread has SIGPIPE blocked: libcurl need not guard it.
  curl_easy_setopt(handle.getHandle(), CURLOPT_NOSIGNAL,
                   platform::BrokenPipeSignalBlockedInThisThread() ? 1L : 0L);
  if (method == "GET") {
    handle.setOpt(new HttpGet(true));
  } else if (method == "PUT") {
    handle.setOpt(new Upload(true));
    handle.setOpt(new ReadFunction(ReadDataCB{&request}));
    curl_easy_setopt(handle.getHandle(), CURLOPT_SEEKFUNCTION, RewindUploadCB);
    curl_easy_setopt(handle.getHandle(), CURLOPT_SEEKDATA, &request);
    handle.setOpt(new InfileSizeLarge(static_cast<curl_off_t>(request.upload_length)));
    if (request.upload_length == 0) headers.push_back("Expect:");
  } else if (method == "HEAD") {
    handle.setOpt(new Header(true));
    handle.setOpt(new NoBody(true));
  } else if (method == "POST") {
    handle.setOpt(new Post(true));
    handle.setOpt(new PostFields(request.post_body));
    handle.setOpt(new PostFieldSizeLarge(static_cast<curl_off_t>(request.post_body.size())));
    // libcurl would add a form content type of its own: the object a
    // multipart start creates would keep it, and Signature V2 (which signs
    // the content type) would not match.
    if (FindHeaderNoCase(request.request_headers, "Content-Type") ==
        request.request_headers.end()) {
      headers.push_back("Content-Type:");
    }
    if (verbosity_ >= 3) platform::ConsolePrintf("\n## POST data: %s\n", request.post_body.c_str());
  } else {
    handle.setOpt(new CustomRequest(method));
  }
  handle.setOpt(new Url(url));
  // The reply parser reads HTTP/1.x status lines only.
  handle.setOpt(new HttpVersion(CURL_HTTP_VERSION_1_1));
  if (verbosity_ >= 3) {
    handle.setOpt(new Verbose(true));
    handle.setOpt(new DebugFunction(TraceWithoutSecrets));
  }
  // The option exists from libcurl 7.73 on; a TLS library without it ignores it.
#if LIBCURL_VERSION_NUM >= 0x074900
  curl_easy_setopt(handle.getHandle(), CURLOPT_SSL_EC_CURVES, kKeyExchangeGroups);
#endif
  if (disable_cert_validation_) {
    handle.setOpt(new SslVerifyPeer(false));
    if (verbosity_ >= 2)
      platform::ConsolePrintf("## SSL certificate validation disabled in Corvantis options.\n");
  } else if (!certificate_file_.empty()) {
    handle.setOpt(new CaInfo(certificate_file_));
    if (verbosity_ >= 2) {
      platform::ConsolePrintf("## Using certificate file : %s\n", certificate_file_.c_str());
    }
  }
  handle.setOpt(new HttpHeader(headers));
  handle.setOpt(new FollowLocation(true));
  handle.setOpt(new MaxRedirs(1));
  // A redirect never takes a TLS request (its headers and body) into the clear.
  const bool secure = StartsWithIgnoringAsciiCase(url, "https://");
  curl_easy_setopt(handle.getHandle(), CURLOPT_REDIR_PROTOCOLS_STR,
                   secure ? "https" : "http,https");
  std::string bypass;
  const std::string proxy = ResolveProxy(bypass);
  if (!proxy.empty() && !EqualsIgnoringAsciiCase(proxy, "direct")) {
    if (verbosity_ >= 2) {
      platform::ConsolePrintf("## Using Proxy Server: %s\n", ProxyForDisplay(proxy).c_str());
    }
    handle.setOpt(new Proxy(proxy));
    if (!bypass.empty()) curl_easy_setopt(handle.getHandle(), CURLOPT_NOPROXY, bypass.c_str());
    call.proxy_in_use = true;
  } else {
    // "direct" also keeps the environment's proxy variables out.
    handle.setOpt(new Proxy(""));
    if (verbosity_ >= 2) platform::ConsolePrintf("## No Proxy Server\n");
  }
  request.response_body.str(std::string());
  request.response_body.clear();
  request.response_body_truncated = false;
  request.response_etag.clear();
  request.result_data.Reset();
  if (verbosity_ >= 3) platform::ConsolePrintf("## Setting timeout to %u ms ... \n", timeout_ms_);
  request.SetTimeoutMs(timeout_ms_);
  request.BeginRequest(timeout_ms_);
  if (verbosity_ >= 2) platform::ConsolePrintf("## Sending request ...\n");
  handle.perform();
  if (verbosity_ >= 2) platform::ConsolePrintf("## Done ...\n");
}
