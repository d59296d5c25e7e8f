/*
 * Asks the service to restore archived objects. One object is restored by a POST to its "?restore"
 * sub-resource with a RestoreRequest body. Many are restored by listing under a prefix and handing
 * each entry that is not a delete marker, in listing order, to a restore work queue. The single
 * restore can first HEAD the object, so that a failing HEAD ends the call before any POST. Both
 * leave the outcome in the result they are given.
 */
#include "s3client/aws_client.hpp"
#include "s3client/body_digest.hpp"
#include "s3client/multi_object_listing.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/request_services.hpp"
#include "s3client/restore_work_queue.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/xml_escaping.hpp"

namespace {

constexpr const char* kRestoreCanceled = "Restore operation canceled.";
constexpr uint32_t kRestoreCancelGraceMs = 3000;

// The tier is sent as typed (a warning is all an unknown one gets).
std::string RestoreRequestBody(int32_t days, const std::string& tier) {
  // Days goes in as a decimal and the tier is XML-escaped; with days 2 and no tier, the body is
  // <RestoreRequest><Days>2</Days></RestoreRequest>.
  std::string body = "<RestoreRequest><Days>" + std::to_string(days) + "</Days>";
  if (!tier.empty())
    body +=
        "<GlacierJobParameters><Tier>" + XmlEscapedText(tier) + "</Tier></GlacierJobParameters>";
  return body + "</RestoreRequest>";
}

}  // namespace

void AWS::RestoreObject(const std::string& bucket, const std::string& key,
                        const std::string& version_id, bool head_first, int32_t days,
                        const std::string& tier, AWS_RESULT_DATA& result, HttpHandle* holder) {
  result.Reset();
  if (head_first) HeadObject(bucket, key, version_id, nullptr, result, holder);
  if (result.RequestFailure()) return;
  // The HEAD's result is cleared so that only the restore's own outcome is reported.
  result.Reset();
  std::ostringstream reply;
  AWS_IO request(nullptr, &reply);
  request.SetAbortFlagPtr(GetAbortFlag());
  request.SetCancelGraceMs(kRestoreCancelGraceMs);
  request.post_body = RestoreRequestBody(days, tier);
  SetHeader(request.request_headers, "Content-Type", "text/plain", false);
  // The body's digest goes with it: its SHA-256 in hex under V4 signing, otherwise its base64 MD5.
  if (UseV4Signature()) {
    SetHeader(request.request_headers, "x-amz-content-sha256", Sha256Hex(request.post_body), false);
  } else {
    SetHeader(request.request_headers, "Content-MD5", Base64MD5(request.post_body), false);
  }
  const ObjectTarget target =
      TargetOf(*this, bucket, key, "?restore" + VersionQuery(version_id, true));
  Send(target, "POST", request, holder);
  result = request.result_data;
}

uint64_t AWS::RestoreObjectMulti(const std::string& bucket, const std::string& prefix,
                                 const std::string& pattern, AWS_RESULT_DATA& result, int32_t days,
                                 const std::string& tier, bool recursive, bool regex, bool simulate,
                                 bool versions, const std::string& condition,
                                 S3ObjectCallback callback, void* callback_data,
                                 S3ConfirmCallback confirm, uint64_t threshold,
                                 HttpHandle* holder) {
  AWS_S3_Bucket listing(bucket, boost::posix_time::not_a_date_time, prefix);
  result.Reset();
  const MultiObjectListing what{prefix,    pattern,  recursive,     regex,  versions,
                                condition, callback, callback_data, nullptr};
  ForwardedFailures forwarded;
  if (!ListForMultiObject(*this, listing, what, result, holder, forwarded)) return 0;
  // A stop asked for during the listing ends the call as canceled, with nothing restored and 0
  // returned.
  if (forwarded.stop_requested) {
    result.SetInternalError(kInternalErrorCanceled, kRestoreCanceled);
    return 0;
  }
  // A delete marker has nothing to restore.
  std::erase_if(listing.entries, [](const AWS_S3_Object& entry) { return entry.IsDeleteMarker(); });
  MultiObjectReport report;
  report.callback = callback;
  report.callback_data = callback_data;
  report.confirm = confirm;
  report.threshold = threshold;
  report.cancel_text = kRestoreCanceled;
  return ApplyInListOrder<CRestoreObjectWorkQueue>(*this, listing, listing.entries, result,
                                                   simulate, report, days, tier);
}
