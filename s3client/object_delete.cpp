/*
 * Deletes one object with a DELETE request, or many: DeleteObjectMulti takes its entries either
 * from a listing of the prefix and pattern or from a list the caller passes, and hands them, with
 * the callbacks, confirmation threshold and statistics, to ApplyInListOrder driven by a
 * CDeleteObjectWorkQueue. DeleteObjectList is that list form with every listing argument left
 * neutral. A single DELETE carries the client's abort flag and a grace time for Esc.
 */
#include "s3client/aws_client.hpp"
#include "s3client/delete_work_queue.hpp"
#include "s3client/multi_object_listing.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/transport_io.hpp"

namespace {

constexpr const char* kDeleteCanceled = "Delete operation canceled.";
// A DELETE under way when Esc is pressed may finish within this time.
constexpr uint32_t kDeleteCancelGraceMs = 3000;

}  // namespace

void AWS::DeleteObject(const std::string& bucket, const std::string& key,
                       const std::string& version_id, bool head_first, AWS_RESULT_DATA& result,
                       HttpHandle* holder) {
  result.Reset();
  // With head_first, a failing HEAD ends the call with the HEAD's result, and no DELETE is sent.
  if (head_first) HeadObject(bucket, key, version_id, nullptr, result, holder);
  if (result.RequestFailure()) return;
  result.Reset();
  AWS_IO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  request.SetCancelGraceMs(kDeleteCancelGraceMs);
  const ObjectTarget target = TargetOf(*this, bucket, key, VersionQuery(version_id));
  Send(target, "DELETE", request, holder);
  result = request.result_data;
}

uint64_t AWS::DeleteObjectMulti(const std::string& bucket, const std::string& prefix,
                                const std::string& pattern, AWS_RESULT_DATA& result, bool recursive,
                                bool regex, bool simulate, bool versions,
                                const std::string& condition, S3ObjectCallback callback,
                                void* callback_data, S3ConfirmCallback confirm, uint64_t threshold,
                                std::list<AWS_S3_Object>* objects, AWS_Statistics* statistics,
                                HttpHandle* holder) {
  AWS_S3_Bucket listing(bucket, boost::posix_time::not_a_date_time, prefix);
  result.Reset();
  if (statistics != nullptr) statistics->Reset();
  // A passed list is used as it stands: no listing is made, so the prefix, pattern, condition,
  // recursion and versions flag are not applied to it.
  std::list<AWS_S3_Object>* entries = objects;
  if (entries == nullptr) {
    const MultiObjectListing what{prefix,    pattern,  recursive,     regex,     versions,
                                  condition, callback, callback_data, statistics};
    ForwardedFailures forwarded;
    if (!ListForMultiObject(*this, listing, what, result, holder, forwarded)) return 0;
    // A stop requested while listing cancels the whole delete before any request goes out: the
    // result is the cancel error and the count is 0.
    if (forwarded.stop_requested) {
      result.SetInternalError(kInternalErrorCanceled, kDeleteCanceled);
      return 0;
    }
    entries = &listing.entries;
  }
  MultiObjectReport report;
  report.callback = callback;
  report.callback_data = callback_data;
  report.confirm = confirm;
  report.threshold = threshold;
  report.statistics = statistics;
  report.cancel_text = kDeleteCanceled;
  // The listing goes along even when entries point at a passed list; then it holds only the bucket
  // and prefix, with no entries read into it.
  return ApplyInListOrder<CDeleteObjectWorkQueue>(*this, listing, *entries, result, simulate,
                                                  report);
}

uint64_t AWS::DeleteObjectList(const std::string& bucket, std::list<AWS_S3_Object>& objects,
                               AWS_RESULT_DATA& result, bool simulate, S3ObjectCallback callback,
                               void* callback_data, S3ConfirmCallback confirm, uint64_t threshold,
                               AWS_Statistics* statistics, HttpHandle* holder) {
  // Empty prefix, pattern and condition, with recursion, regex and versions off, so only the
  // passed list decides what is deleted.
  return DeleteObjectMulti(bucket, "", "", result, false, false, simulate, false, "", callback,
                           callback_data, confirm, threshold, &objects, statistics, holder);
}
