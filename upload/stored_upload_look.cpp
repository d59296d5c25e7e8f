/*
 * Decides, by one HEAD of the key, what a key holds after a request on an uploaded object failed,
 * and words that as the file's error. LookAtStoredUpload sorts the HEAD into a KeyShows value,
 * using FailedLookShows when the HEAD itself fails; StoredUploadLookText turns the kinds that do
 * not show the upload into text.
 */
#include "upload/stored_upload_look.hpp"

#include "s3client/copy_source_read.hpp"
#include "upload/made_object_head.hpp"
#include "upload/recalculation_stamp.hpp"

namespace {

constexpr int32_t kStatusNotFound = 404;

}  // namespace

KeyShows FailedLookShows(const AWS_RESULT_DATA& head) {
  // Only a 404 means the key is empty; any other failure, no reply included, leaves it unread.
  return head.AnsweredWith(kStatusNotFound) ? KeyShows::kNothing : KeyShows::kUnread;
}

StoredUploadLook LookAtStoredUpload(AWS& client, const std::string& bucket, const std::string& key,
                                    const ObjectExpectation& checked, const std::string& stamp,
                                    const CopySourceRead& copy, HttpHandle* connection) {
  StoredUploadLook look;
  look.object = HeadMadeObject(client, bucket, key, look.result, connection);
  if (look.result.RequestFailure()) {
    look.shows = FailedLookShows(look.result);
    return look;
  }
  AWS_RESULT_DATA unused;
  // The empty ETag makes this a check of the size alone.
  const bool sized = IsExpectedObject(look.object, {checked.size, ""}, unused);
  // The stamp is tested first: an object carrying it is a copy only with the uploaded size and an
  // ETag CheckCopyReply does not take as another's. With an empty stamp this branch never runs.
  if (!stamp.empty() && CarriesStamp(look.object.headers, stamp)) {
    const bool copied =
        sized &&
        CheckCopyReply(look.object.ETag, look.object.headers, copy).taken != CopyTaken::kOther;
    look.shows = copied ? KeyShows::kCopyMade : KeyShows::kOther;
    return look;
  }
  // Without the stamp, size and ETag must both match the checked upload.
  look.shows =
      IsExpectedObject(look.object, checked, unused) ? KeyShows::kUpload : KeyShows::kOther;
  return look;
}

std::string StoredUploadLookText(const std::string& failed, const std::string& object,
                                 const StoredUploadLook& look, const ObjectExpectation& checked) {
  switch (look.shows) {
    case KeyShows::kNothing:
      return failed + " failed, and a HEAD request after it found no object under " + object +
             ": the uploaded file was deleted since it was made.";
    case KeyShows::kOther:
      return failed + " failed, and " + object + " holds another object now, not the uploaded " +
             "file (" + DescribeUnexpectedObject(look.object, checked) + ").";
    case KeyShows::kUnread:
      return failed + " failed, and " + object + " could not be read after it (" +
             look.result.GetErrorText() +
             "): whether it still holds the uploaded file is not known.";
    case KeyShows::kUpload:
    case KeyShows::kCopyMade:
      // Both show the upload stored, so no error text is given.
      break;
  }
  return std::string();
}
