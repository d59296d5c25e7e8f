#include <optional>

#include "s3client/aws_client.hpp"
#include "s3client/esc_cut.hpp"
#include "s3client/kept_acl_read_refusal.hpp"
#include "s3client/multi_object_listing.hpp"

namespace {

constexpr const char* kSetACLCanceled = "Set ACL operation canceled.";
constexpr const char* kSetMetadataCanceled = "Set metadata operation canceled.";

// The end of the failure that closes an operation stopped before all the
// objects it selected: how many of them were never tried.
void NoteUntried(AWS_RESULT_DATA& failure, uint64_t untried, uint64_t selected) {
  if (untried == 0) return;
  const std::string text = std::to_string(untried) + " of " + std::to_string(selected) +
                           " selected objects " + (untried == 1 ? "was" : "were") + " not tried.";
  failure.extra_info += (failure.extra_info.empty() ? "" : " - ") + text;
}

// Applies a change to every non-folder entry of the listing, one after the
// other on this thread, and reports each. Sending stops on a transport error
// (no answer at all), when the callback asks, or once the abort flag is set
// (Esc: no request starts after it); an HTTP error of one object does not
// stop the others. The count covers every non-folder entry. When any object
// failed, the result ends holding the first failure, so that a refused object
// is never reported as overall success. It is internal error 18 with the
// cancel text only when Esc left an object untried or cut a request short:
// an Esc after every object was tried leaves the run's own outcome. Either
// says how many objects were never tried after a stop.
template <typename Change>
uint64_t ChangeInListOrder(AWS& client, const AWS_S3_Bucket& listing, AWS_RESULT_DATA& result,
                           bool simulate, S3ObjectCallback callback, void* callback_data,
                           const ForwardedFailures& forwarded, const char* cancel_text,
                           Change change) {
  std::optional<AWS_RESULT_DATA> first_failure;
  if (forwarded.any) first_failure = forwarded.first;
  bool stopped = forwarded.stop_requested;
  bool cancelled = false;
  const uint64_t total = listing.entries.size();
  uint64_t count = 0;
  uint64_t running = 0;
  for (const AWS_S3_Object& entry : listing.entries) {
    if (entry.folder) continue;
    ++count;
    if (stopped) continue;
    if (!simulate && client.IsAborted()) {
      stopped = cancelled = true;
      continue;
    }
    ++running;
    result.Reset();
    if (!simulate) change(entry, result);
    if (!simulate && CutByEsc(client, result)) cancelled = true;
    if (result.RequestFailure() && !first_failure) first_failure = result;
    int answer = 0;
    if (callback != nullptr) {
      answer = callback(&entry, listing, &result, running, total, callback_data);
    }
    if (answer != 0 || (!simulate && result.IsTransportError())) stopped = true;
  }
  if (cancelled) {
    result.SetInternalError(kInternalErrorCanceled, cancel_text);
    NoteUntried(result, count - running, count);
  } else if (first_failure) {
    result = *first_failure;
    NoteUntried(result, count - running, count);
  }
  return count;
}

}  // namespace

uint64_t AWS::SetObjectACLMulti(const std::string& bucket, const std::string& prefix,
                                const std::string& pattern, const std::string& canned_acl,
                                const AWS_S3_Grants* grants, AWS_RESULT_DATA& result,
                                bool recursive, bool regex, bool simulate,
                                const std::string& condition, S3ObjectCallback callback,
                                void* callback_data, HttpHandle* holder) {
  AWS_S3_Bucket listing(bucket, boost::posix_time::not_a_date_time, prefix);
  const MultiObjectListing what{prefix,    pattern,  recursive,     regex,  false,
                                condition, callback, callback_data, nullptr};
  ForwardedFailures forwarded;
  if (!ListForMultiObject(*this, listing, what, result, holder, forwarded)) return 0;
  const bool use_grants = grants != nullptr && canned_acl.empty();
  return ChangeInListOrder(*this, listing, result, simulate, callback, callback_data, forwarded,
                           kSetACLCanceled,
                           [&](const AWS_S3_Object& entry, AWS_RESULT_DATA& outcome) {
                             if (use_grants) {
                               SetObjectACL(bucket, entry.Key, "", grants, outcome, holder);
                             } else {
                               SetObjectCannedACL(bucket, entry.Key, canned_acl, outcome, holder);
                             }
                           });
}

uint64_t AWS::SetObjectMetadataMulti(const std::string& bucket, const std::string& prefix,
                                     const std::string& pattern, const MetadataList& metadata,
                                     bool replace, AWS_RESULT_DATA& result, bool recursive,
                                     bool regex, bool simulate, const std::string& condition,
                                     S3ObjectCallback callback, void* callback_data,
                                     HttpHandle* holder) {
  AWS_S3_Bucket listing(bucket, boost::posix_time::not_a_date_time, prefix);
  const MultiObjectListing what{prefix,    pattern,  recursive,     regex,  false,
                                condition, callback, callback_data, nullptr};
  ForwardedFailures forwarded;
  if (!ListForMultiObject(*this, listing, what, result, holder, forwarded)) return 0;
  return ChangeInListOrder(
      *this, listing, result, simulate, callback, callback_data, forwarded, kSetMetadataCanceled,
      [&](const AWS_S3_Object& entry, AWS_RESULT_DATA& outcome) {
        SetObjectMetadata(bucket, entry.Key, metadata, replace, true, outcome, holder);
        NoteKeptAclReadRefusal(outcome, bucket + "/" + entry.Key, "setmeta", kMetadataNotChanged);
      });
}
