/*
 * Runs the listing that an operation over many objects starts with. When a condition is given, the
 * entries it could not judge go to the operation's callback and statistics while the listing runs.
 * Forwarding carries the settings and the record to fill through the listing's void pointer.
 */
#include "s3client/multi_object_listing.hpp"

#include "s3client/listing_progress.hpp"

namespace {

struct Forwarding {
  const MultiObjectListing* listing;
  ForwardedFailures* forwarded;
};

// Passes on only the reports of entries whose condition could not be
// evaluated; the listing's other reports are not the operation's business.
int ForwardConditionFailure(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                            const AWS_RESULT_DATA* result, uint64_t, uint64_t, void* data) {
  if (entry == nullptr || result == nullptr ||
      result->internal_error_code != kInternalErrorCondition) {
    return 0;
  }
  auto& forwarding = *static_cast<Forwarding*>(data);
  ForwardedFailures& forwarded = *forwarding.forwarded;
  const MultiObjectListing& listing = *forwarding.listing;
  // Only the first such failure is kept; later ones still reach the statistics and the callback.
  if (!forwarded.any) {
    forwarded.any = true;
    forwarded.first = *result;
  }
  if (listing.statistics != nullptr) {
    listing.statistics->AddError(entry->Key, entry->Size, result->GetErrorText(), 0, 0);
  }
  if (listing.callback != nullptr &&
      listing.callback(entry, bucket, result, 0, 0, listing.callback_data) != 0) {
    forwarded.stop_requested = true;
  }
  // Always 0: a stop is recorded in forwarded for the caller to act on, because the listing
  // ignores the value.
  return 0;
}

}  // namespace

bool ListForMultiObject(AWS& client, AWS_S3_Bucket& bucket, const MultiObjectListing& listing,
                        AWS_RESULT_DATA& result, HttpHandle* holder, ForwardedFailures& forwarded) {
  Forwarding forwarding{&listing, &forwarded};
  const bool conditional = !listing.condition.empty();
  // The delimiter "%2F", an encoded "/", keeps the listing to one level; an empty one lists every
  // level.
  client.ListObjects(bucket, result, listing.prefix, listing.recursive ? "" : "%2F",
                     listing.pattern,
                     (listing.regex ? LIST_REGEX : 0) | (listing.versions ? LIST_VERSIONS : 0),
                     nullptr, nullptr, nullptr, nullptr, nullptr, listing.condition, 0, nullptr,
                     holder, conditional ? ForwardConditionFailure : nullptr, &forwarding,
                     ListS3ObjectsProgressCallback, CheckS3ObjectsProgressCallback);
  return !result.RequestFailure();
}
