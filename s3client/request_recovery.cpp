/*
 * Decides, after each failed attempt of AWS::Send, whether and how the request is tried again. The
 * decision is written into the SendCall flags that PrepareRetry acts on. retry_wanted asks for
 * another attempt. free_retry makes that attempt use no retry count and no wait. Two recoveries
 * are tried at most once per call, each guarded by its own flag: a region switch and a move to V4
 * signing. Both save the region in effect so that a repeat of the same reply restores it and
 * stops. A skewed request clock is corrected at most once per call.
 */
#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/request_services.hpp"
#include "s3client/send_call.hpp"
#include "s3client/transport_io.hpp"

namespace {

// The region the service names in an AuthorizationHeaderMalformed reply.
std::string RegionFromReply(const AWS_IO& request) {
  // The region comes from the reply's Error.Region element first; when the body has none, it is
  // taken from the error message text.
  std::string region = ReplyValue(request.response_body.str(), "Error.Region");
  if (region.empty()) region = RegionFromAuthError(request.result_data.s3_error_message);
  return region;
}

}  // namespace

void AWS::ApplyRecoveryRules(SendCall& call, AWS_IO& request) {
  const AWS_RESULT_DATA& result = request.result_data;
  const int status = result.status_code;
  const std::string& code = result.s3_error_code;
  // This retry counts against retries_left and waits retry_wait_ seconds, since free_retry is not
  // set.
  if (status == 400 && code == "RequestTimeout" && retry_on_timeout_) call.retry_wanted = true;

  if (status == 400 && code == "AuthorizationHeaderMalformed") {
    // The else branch runs only when region_switched is already set, meaning an earlier attempt of
    // this call switched and the service still refuses.
    if (!call.region_switched) {
      call.region_switched = true;
      const std::string region = RegionFromReply(request);
      if (!region.empty()) {
        // Keeps the region in effect before the switch so the second refusal can put it back.
        call.saved_region = GetEffectiveRegion();
        SetRegion(region);
        call.free_retry = true;
        call.retry_wanted = true;
        if (verbosity_ >= 2) {
          platform::ConsolePrintf("## Will switch region to '%s' and retry ...\n",
                                  DisplayText(region).c_str());
        }
      }
    } else {
      // The switched region did not help, so the saved region is restored and this call gives up.
      SetRegion(call.saved_region);
      call.retry_wanted = false;
    }
  }

  if (status == 403 && code == "RequestTimeTooSkewed" && !call.clock_corrected) {
    call.clock_corrected = true;
    const std::string body = request.response_body.str();
    const std::string server_time = ReplyValue(body, "Error.ServerTime");
    const std::string request_time = ReplyValue(body, "Error.RequestTime");
    int64_t skew = 0;
    std::string server_text, request_text;
    // This is false unless both times are present, both parse, and the skew fits int32_t.
    const bool measured =
        !server_time.empty() && !request_time.empty() &&
        MeasureClockSkew(server_time, request_time, skew, server_text, request_text);
    if (verbosity_ >= 2 && !server_text.empty()) {
      platform::ConsolePrintf("## S3 server time %s\n", DisplayText(server_text).c_str());
    }
    if (verbosity_ >= 2 && !request_text.empty()) {
      platform::ConsolePrintf("## local time %s\n", request_text.c_str());
    }
    // For example, a request dated 12:05:00 against a server time of 12:00:00 gives a skew of 300,
    // and the message reports an adjustment of -300 seconds. A skew of 0 changes nothing.
    if (measured && skew != 0) {
      // clock_offset_used is the offset this attempt's date was made with, taken in SendAttempt
      // from RequestDateNow.
      CorrectRequestClock(static_cast<int32_t>(skew), call.clock_offset_used);
      call.free_retry = true;
      call.retry_wanted = true;
      if (verbosity_ >= 2) {
        platform::ConsolePrintf(
            "## Will adjust request time by %lld seconds to match the S3 server time of %s' and "
            "retry ...\n",
            static_cast<long long>(-skew), DisplayText(server_time).c_str());
      }
    } else if (verbosity_ >= 2) {
      platform::ConsolePrintf("## Error adjusting request time to S3 server time ...\n");
    }
  }

  // Applies only while V4 signing is not in use and the message names the V4 algorithm.
  if (status == 400 && code == "InvalidRequest" &&
      result.s3_error_message.find("AWS4-HMAC-SHA256") != std::string::npos && !UseV4Signature()) {
    if (!call.v4_switched) {
      call.v4_switched = true;
      call.saved_region = GetEffectiveRegion();
      SetRegion("eu-central-1");
      call.free_retry = true;
      call.retry_wanted = true;
      if (verbosity_ >= 2)
        platform::ConsolePrintf("## Will switch to V4 signature and retry ...\n");
    } else {
      SetRegion(call.saved_region);
      call.retry_wanted = false;
    }
  }

  // These statuses are retried against the retry count, with the wait.
  if (status == 500 || status == 503) call.retry_wanted = true;
  // Throttling and timeout statuses are retried only for requests that set retry_when_throttled.
  if (request.retry_when_throttled && (status == 429 || status == 408)) call.retry_wanted = true;
  // A transfer stopped by a callback is retried only when the stop was recorded as a timeout.
  if (call.stopped_by_callback && result.internal_error_code == kInternalErrorTimeout) {
    call.retry_wanted = true;
  }
}
