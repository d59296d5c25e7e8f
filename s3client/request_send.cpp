#include <curl/curl.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <curlpp/Easy.hpp>
#include <curlpp/Exception.hpp>
#include <thread>

#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/bucket_names.hpp"
#include "s3client/request_header_check.hpp"
#include "s3client/request_parts.hpp"
#include "s3client/request_services.hpp"
#include "s3client/request_target_check.hpp"
#include "s3client/send_call.hpp"
#include "s3client/trace_log.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upper_case_bucket_error.hpp"

namespace {

constexpr int kCurlAbortedByCallback = 42;    // CURLE_ABORTED_BY_CALLBACK
constexpr int kCurlSslCaCert = 60;            // CURLE_SSL_CACERT / CURLE_PEER_FAILED_VERIFICATION
constexpr int kCurlSslCaCertBadFile = 77;     // CURLE_SSL_CACERT_BADFILE
constexpr int kCurlPartialFile = 18;          // CURLE_PARTIAL_FILE
constexpr int kCurlOutOfMemory = 27;          // CURLE_OUT_OF_MEMORY
constexpr int kCurlWeirdServerReply = 8;      // CURLE_WEIRD_SERVER_REPLY
constexpr int kCurlBadFunctionArgument = 43;  // CURLE_BAD_FUNCTION_ARGUMENT

bool Raised(const std::atomic<bool>* flag) {
  return flag != nullptr && flag->load();
}

std::string WithoutQuotes(std::string text) {
  std::erase(text, '"');
  return text;
}

// The library ends some transfers well that brought no whole reply: one
// whose connection closed inside the header block, before a Content-Length
// could promise a body, or after an interim reply only. (A body shorter than
// its Content-Length or a chunked body without its last chunk the library
// fails itself.) Such a reply is a transport failure: its status and headers
// tell nothing. True when the reply was cut; the result then says so.
bool RefuseCutReply(AWS_RESULT_DATA& result, const AWS_IO& request) {
  const char* text = nullptr;
  if (result.status_code < 200) {
    text = "The connection closed before a reply arrived.";
  } else if (!request.HeaderBlockEnded()) {
    text = "The connection closed inside the headers of the reply.";
  } else {
    return false;
  }
  result.transport_error = true;
  result.transport_error_code = kCurlPartialFile;
  result.transport_error_text = text;
  return true;
}

// What the reply's header block held when the transfer failed inside it, or
// "". The header callback says why it refused a line; some lines the library
// refuses before the callback sees them, with a text of its own.
std::string HeaderBlockFault(const AWS_IO& request, int code, const std::string& library_text) {
  if (!request.HeaderFault().empty()) return request.HeaderFault();
  if (request.HeaderBlockEnded()) return std::string();
  switch (code) {
    case kCurlOutOfMemory:  // a line past the library's bound
      return HeaderBlockTooLargeText();
    case kCurlWeirdServerReply:
      if (library_text == "Nul byte in header") {
        return "The reply's header block holds a line with a NUL character inside it.";
      }
      if (library_text == "Header without colon") return NotAHeaderText();
      break;
    case kCurlBadFunctionArgument:  // no colon before the line's first CR
      return NotAHeaderText();
    default:
      break;
  }
  return std::string();
}

// The sends of an attempt that the library made by itself: beyond the first
// request and the redirects it followed.
uint32_t ResendsOfTheLibrary(curlpp::Easy& handle, const AWS_IO& request) {
  long redirects = 0;
  curl_easy_getinfo(handle.getHandle(), CURLINFO_REDIRECT_COUNT, &redirects);
  const uint32_t expected = 1 + static_cast<uint32_t>(std::max(0L, redirects));
  return request.network_sends > expected ? request.network_sends - expected : 0;
}

// A request refused before it went out: the result says why.
void RefuseUnsent(AWS_IO& request, const std::string& text) {
  request.result_data.Reset();
  request.result_data.SetInternalError(kInternalErrorInvalidParameter, text);
}

// A reply that says the request was not served: refused (4xx), not
// implemented (501), or not taken now (503: S3's Slow Down, a proxy with no
// server to pass it to).
bool NotServed(int32_t status) {
  return (status >= 400 && status < 500) || status == 501 || status == 503;
}

// True when the attempt's last send went out and the service did not tell how
// it ended: no whole reply came, or one of a failure on its side (5xx) that
// may have come after the work was done.
bool OutcomeUntold(const AWS_IO& request) {
  if (request.network_sends == 0) return false;
  const AWS_RESULT_DATA& result = request.result_data;
  if (result.transport_error || result.HasInternalError() || result.status_code < 100) return true;
  return result.status_code >= 500 && !NotServed(result.status_code);
}

}  // namespace

void AWS::Send(const std::string& url, const std::string& resource, const std::string& method,
               AWS_IO& request, HttpHandle* holder) {
  CFunctionTrace trace("AWS::Send(178)");
  // Every resource starts with its bucket's name (none for the bucket list).
  const std::string bucket = BucketOfResource(resource);
  request.send_attempts = 0;
  request.unsettled_sends = 0;
  request.send_elapsed = {};
  if (!IsSendableBucketName(bucket)) {
    SetInvalidBucketName(request.result_data, bucket);
    return;
  }
  if (const std::string refusal = CopySourceRefusal(request.request_headers); !refusal.empty()) {
    RefuseUnsent(request, refusal);
    return;
  }
  SendCall call;
  call.retries_left = request.single_try ? 0 : retry_count_;
  call.url = SplitRequestUrl(url);
  if (!UsesPathStyleUrls()) call.dotted_bucket = IsDottedBucketHost(call.url.host, GetEndPoint());
  const auto started = std::chrono::steady_clock::now();
  for (bool retry = true; retry;) {
    ++request.send_attempts;
    SendAttempt(call, url, resource, method, request, holder);
    request.send_elapsed = std::chrono::steady_clock::now() - started;
    retry = PrepareRetry(call, request);
  }
  // Kept with the result, which outlives the request: whether the service
  // may have done the work.
  request.result_data.outcome_untold = request.unsettled_sends > 0;
  request.result_data.success_reply = request.result_data.IsHTTPSuccess();
}

void AWS::Send(const ObjectTarget& target, const std::string& method, AWS_IO& request,
               HttpHandle* holder) {
  if (const std::string refusal = ObjectKeyRefusal(target); !refusal.empty()) {
    request.send_attempts = 0;
    request.unsettled_sends = 0;
    request.send_elapsed = {};
    RefuseUnsent(request, refusal);
    return;
  }
  Send(target.url, target.resource, method, request, holder);
}

void AWS::SendAttempt(SendCall& call, const std::string& url, const std::string& resource,
                      const std::string& method, AWS_IO& request, HttpHandle* holder) {
  if (verbosity_ >= 2) platform::ConsolePrintf("\n");
  call.ResetAttempt();
  const RequestClock clock = RequestDateNow();
  request.request_date = clock.http_date;
  call.request_time = clock.seconds;
  call.clock_offset_used = clock.offset_used;
  call.signature = CalculateSignature(request, resource, method, clock.seconds,
                                      call.url.signed_host, call.url.path_and_query);
  request.SetVerbose(verbosity_ >= 3);
  if (verbosity_ >= 2) {
    platform::ConsolePrintf("## URL: %s\n## URI: %s\n## Method: %s\n", url.c_str(),
                            resource.c_str(), method.c_str());
  }
  HttpHandle own_handle;
  HttpHandle* slot = holder != nullptr ? holder : kept_handle_.SlotFor(connection_generation_);
  if (slot == nullptr) slot = &own_handle;
  if (*slot) {
    (*slot)->easy.reset();  // the options go, the open connections stay
  } else {
    *slot = std::make_unique<HttpConnections>();
  }
  HttpConnections& connections = **slot;
  NoteRequestStart();
  request.network_sends = 0;
  try {
    PerformAttempt(call, url, resource, method, request, connections);
    if (RefuseCutReply(request.result_data, request)) {
      call.retry_wanted = true;
    } else if (request.result_data.IsHTTPError()) {
      const std::string body = request.response_body.str();
      AWS_RESULT_DATA& result = request.result_data;
      ReadErrorReply(result, body, request.response_body_truncated);
      result.sent_without_credentials = access_key_id_.empty();
      // A HEAD reply has no body (what was kept of it is its header block).
      result.empty_error_reply =
          method == "HEAD" || (body.empty() && !request.response_body_truncated);
      result.bucket = BucketOfResource(resource);
      result.object_head = method == "HEAD";
      if (verbosity_ >= 3) {
        platform::ConsolePrintf("## Error Response: %s\n", DisplayDocument(body).c_str());
      }
    } else {
      auto etag = request.response_headers.find("ETag");
      if (etag == request.response_headers.end()) {
        etag = FindHeaderNoCase(request.response_headers, "ETag");
      }
      request.response_etag =
          etag == request.response_headers.end() ? std::string() : WithoutQuotes(etag->second);
    }
  } catch (const UpperCaseBucketError& e) {
    request.result_data.status_code = 405;
    request.result_data.status_text = e.what();
  } catch (const UnsendableHeaderError& e) {
    request.result_data.Reset();
    request.result_data.SetInternalError(kInternalErrorInvalidParameter, e.what());
  } catch (const curlpp::LibcurlRuntimeError& e) {
    AWS_RESULT_DATA& result = request.result_data;
    const int code = static_cast<int>(e.whatCode());
    result.transport_error = true;
    result.transport_error_code = code;
    result.transport_error_text = e.what();
    // The library leaves its own message empty for some failures (an
    // oversized reply header): its text for the code stands in.
    if (result.transport_error_text.empty()) {
      result.transport_error_text = curl_easy_strerror(e.whatCode());
    }
    bool retry =
        code != kCurlAbortedByCallback && code != kCurlSslCaCert && code != kCurlSslCaCertBadFile;
    // A header block refused as it came says what the reply held; the server
    // would send the same again, so it is not retried.
    const std::string header_fault = HeaderBlockFault(request, code, result.transport_error_text);
    if (!header_fault.empty()) {
      result.transport_error_text = header_fault;
      request.response_headers.clear();
      retry = false;
    }
    if (call.proxy_in_use && result.status_code == 407) {
      result.transport_error_text +=
          ". Proxy Authentication Required. Check Corvantis proxy server settings using commands "
          "'showopt' and 'setopt'.";
      retry = false;
    } else if (code == kCurlAbortedByCallback) {
      call.stopped_by_callback = true;
      if (result.HasInternalError()) {
        result.transport_error = false;
        result.transport_error_code = 0;
        result.transport_error_text.clear();
      } else {
        result.transport_error_text = "request aborted";
      }
    }
    call.retry_wanted = retry;
  } catch (const curlpp::RuntimeError& e) {
    request.result_data.transport_error = true;
    request.result_data.transport_error_text = e.what();
    call.retry_wanted = true;
  } catch (const curlpp::LogicError& e) {
    request.result_data.transport_error = true;
    request.result_data.transport_error_text = e.what();
    call.retry_wanted = true;
  }
  // What the service saw: a start sent twice may have made two uploads.
  const uint32_t resends = ResendsOfTheLibrary(connections.easy, request);
  request.send_attempts += resends;
  request.unsettled_sends += resends + (OutcomeUntold(request) ? 1 : 0);
  // A connection cut off mid-transfer, or one of a stopped command, is never
  // offered to the next request.
  if (ConnectionSpoiled(call, request)) slot->reset();
  ApplyRecoveryRules(call, request);
  request.EndRequest();
}

bool AWS::ConnectionSpoiled(const SendCall& call, const AWS_IO& request) const {
  return request.result_data.transport_error || call.stopped_by_callback || IsAborted() ||
         Raised(request.GetAbortFlagPtr());
}

bool AWS::PrepareRetry(SendCall& call, AWS_IO& request) {
  if (call.retry_wanted) NoteNetworkRetry();
  if (!call.retry_wanted) return false;
  if (call.retries_left == 0 && !call.free_retry) return false;
  if (!call.free_retry) --call.retries_left;
  ++call.attempt;
  if (request.GetUploadSource() != nullptr || request.file_handle >= 0) request.RewindUpload();
  int stop = 0;
  if (retry_callback_ != nullptr) stop = retry_callback_(request.result_data, call.attempt, *this);
  if (!call.free_retry) {
    for (uint32_t waited = 0; waited < retry_wait_ && !IsAborted(); ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
  }
  return !IsAborted() && stop == 0;
}
