/*
 * Handles the metadata stamp that a multipart object's copy onto itself leaves on the object. It
 * can test whether headers carry this put's stamp value, and it can take the stamp off with a
 * second copy onto itself after a HEAD has confirmed that the key still holds the stamped object.
 * If that removal did not succeed, StampLeftAfter reads the key back and turns the result into
 * warnings or a file error. The remaining functions build the texts that name the stamp and give
 * the command line that removes it.
 */
#include "upload/recalculation_stamp.hpp"

#include "s3client/aws_client.hpp"
#include "upload/made_object_head.hpp"
#include "upload/metadata_removal_line.hpp"
#include "upload/stored_upload_look.hpp"

namespace {

// This builds a fragment that follows "carries" in a sentence: it names the stamp and the ETag
// that contradicts it.
std::string StampMeaning(const std::string& etag) {
  return std::string(kMd5RecalcMetadata) +
         ", which says that its ETag is the MD5 of its bytes: its ETag '" + etag + "' is not.";
}

// An empty removal line means the key cannot be written as one command-line name, so the text
// points to setmeta instead. The certain flag chooses between a direct instruction and a
// conditional one.
std::string RemovalAdvice(const std::string& bucket, const std::string& key, bool certain) {
  const std::string line = MetadataRemovalLine(bucket, key, kMd5RecalcMetadata);
  if (line.empty()) {
    return std::string(certain ? "Remove" : "If it does, remove") +
           " it with setmeta: the key cannot be typed as one name.";
  }
  return std::string(certain ? "Remove" : "If it does, remove") + " it with: " + line;
}

}  // namespace

// The header name is matched case-insensitively, but the value must equal this put's stamp
// exactly; a stamp with another value does not count.
bool CarriesStamp(const HeaderMap& headers, const std::string& stamp) {
  const auto found = FindHeaderNoCase(headers, kMd5RecalcMetadata);
  return found != headers.end() && found->second == stamp;
}

std::string UntrueStampNote(const std::string& bucket, const std::string& key,
                            const std::string& etag, bool certain) {
  const std::string object = bucket + "/" + key;
  if (certain) {
    return object + " carries " + StampMeaning(etag) + " " + RemovalAdvice(bucket, key, true);
  }
  // The uncertain case writes its own wording because the doubt is about the ETag, not only about
  // whether the stamp is there.
  const std::string line = MetadataRemovalLine(bucket, key, kMd5RecalcMetadata);
  return object + " may carry " + kMd5RecalcMetadata +
         ", which says that its ETag is the MD5 of its bytes: if its ETag is not, remove it " +
         (line.empty() ? "with setmeta (the key cannot be typed as one name)." : "with: " + line);
}

StampRemoval RemoveRecalculationStamp(AWS& client, const std::string& bucket,
                                      const std::string& key, const ObjectExpectation& stamped,
                                      const HeaderMap* acl_headers, const CopySourceRead& also,
                                      HttpHandle* connection) {
  StampRemoval removal;
  AWS_RESULT_DATA& result = removal.result;
  // If the HEAD fails, failed_request names it, stamped_seen stays false and no copy is sent.
  const AWS_S3_Object object = HeadMadeObject(client, bucket, key, result, connection);
  if (result.RequestFailure()) {
    removal.failed_request = "The HEAD request that reads it before the copy onto itself";
    return removal;
  }
  removal.found = object;
  // Another writer replaced the object since it was stamped: no copy of it.
  if (!IsExpectedObject(object, stamped, result)) {
    removal.other_object = true;
    return removal;
  }
  removal.stamped_seen = true;
  // The object was just read and checked: the change is not preceded by a
  // second HEAD. The copy carries the object's ACL itself.
  removal.copy =
      client.SetObjectMetadata(bucket, key, {std::string(kMd5RecalcMetadata) + ":"}, false, false,
                               result, connection, nullptr, &object, acl_headers, &also);
  // Another writer's object replaced the stamped one before the copy.
  if (result.other_object) {
    removal.other_object = true;
    removal.copy = AWS_S3_Object();
    return removal;
  }
  removal.unread = result.refused_unread;
  // This overwrites the HEAD's name only when the copy itself failed.
  if (result.RequestFailure()) {
    removal.failed_request = "The copy onto itself that was to take it off";
  }
  return removal;
}

StampLeft StampLeftAfter(AWS& client, const std::string& bucket, const std::string& key,
                         const std::string& stamp, const ObjectExpectation& stamped,
                         const std::vector<std::string>& made_etags, const StampRemoval& removal,
                         HttpHandle* connection) {
  StampLeft left;
  const std::string object = bucket + "/" + key;
  const std::string etag = stamped.etag;
  const std::string failure =
      removal.failed_request + " failed (" + removal.result.GetErrorText() + ")";
  // Refused for its condition over the stamped object: the look after that
  // refusal showed its ETag, and is the read-back.
  if (removal.result.refused_unchanged) {
    left.warnings.push_back("WARNING - " + object + " is stored whole, but it may still carry " +
                            StampMeaning(etag) + " " + failure + ". " +
                            RemovalAdvice(bucket, key, false));
    return left;
  }
  AWS_RESULT_DATA read_back;
  // The read-back uses its own result, so removal.result keeps the error from the removal.
  const AWS_S3_Object now = HeadMadeObject(client, bucket, key, read_back, connection);
  if (read_back.RequestFailure()) {
    StoredUploadLook look;
    look.shows = FailedLookShows(read_back);
    look.result = read_back;
    // A failed look that shows nothing means the key is gone; any other failure leaves the key
    // unread. The removal's result is kept and the look's text is appended to it. That text names
    // the copy if the HEAD had seen the stamped object, and the HEAD otherwise.
    left.gone = look.shows == KeyShows::kNothing;
    left.unread = !left.gone;
    left.result = removal.result;
    left.result.key_just_made = true;
    const std::string failed =
        removal.stamped_seen
            ? "The copy of " + object + " onto itself that was to take off " + kMd5RecalcMetadata
            : "The HEAD request that reads " + object + " before the copy that takes off " +
                  kMd5RecalcMetadata;
    left.result.AppendExtraInfo(StoredUploadLookText(failed, object, look, stamped));
    return left;
  }
  // Without the stamp the key holds the put's object, the copy made and only
  // its reply lost; with it, the stamped object; else another writer's.
  if (!ShowsMadeObject(now, stamped.size, made_etags)) {
    left.other_object = true;
    left.result.SetInternalError(kInternalErrorInternal,
                                 failure + ", and the object under the key is not the uploaded " +
                                     "file (" + DescribeUnexpectedObject(now, stamped) + ").");
    return left;
  }
  // If the stamp is gone and the object is the put's own, no warning is added: the copy was made
  // and only its reply was lost. stamped_seen also needs the size and ETag to match.
  if (CarriesStamp(now.headers, stamp)) {
    AWS_RESULT_DATA unused;
    left.stamped_seen = IsExpectedObject(now, stamped, unused);
    left.warnings.push_back("WARNING - " + object + " is stored whole, but it still carries " +
                            StampMeaning(etag) + " " + failure + ". " +
                            RemovalAdvice(bucket, key, true));
  }
  return left;
}

std::string StampedOtherObjectText(const std::string& bucket, const std::string& key,
                                   const AWS_S3_Object& found, const std::string& stamp,
                                   const ObjectExpectation& uploaded) {
  // An object without this put's stamp gives an empty text, because no copy from this put touched
  // it.
  if (!CarriesStamp(found.headers, stamp)) return std::string();
  const std::string object = bucket + "/" + key;
  return "The object under the key is not the uploaded file (" +
         DescribeUnexpectedObject(found, uploaded) + "), and it carries the stamp " +
         kMd5RecalcMetadata +
         " that the copy onto itself gave: another writer's object had "
         "replaced " +
         object + " before that copy, which rewrote it; it is this account's now.";
}
