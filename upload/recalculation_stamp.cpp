#include "upload/recalculation_stamp.hpp"

#include "s3client/aws_client.hpp"
#include "upload/metadata_removal_line.hpp"

namespace {

std::string StampMeaning(const std::string& etag) {
  return std::string(kMd5RecalcMetadata) +
         ", which says that its ETag is the MD5 of its bytes: its ETag '" + etag + "' is not.";
}

std::string RemovalAdvice(const std::string& bucket, const std::string& key, bool certain) {
  const std::string line = MetadataRemovalLine(bucket, key, kMd5RecalcMetadata);
  if (line.empty()) {
    return std::string(certain ? "Remove" : "If it does, remove") +
           " it with setmeta: the key cannot be typed as one name.";
  }
  return std::string(certain ? "Remove" : "If it does, remove") + " it with: " + line;
}

}  // namespace

std::string UntrueStampNote(const std::string& bucket, const std::string& key,
                            const std::string& etag, bool certain) {
  if (certain) return "It carries " + StampMeaning(etag) + " " + RemovalAdvice(bucket, key, true);
  const std::string line = MetadataRemovalLine(bucket, key, kMd5RecalcMetadata);
  return std::string("It may carry ") + kMd5RecalcMetadata +
         ", which says that its ETag is the MD5 of its bytes: if its ETag is not, remove it " +
         (line.empty() ? "with setmeta (the key cannot be typed as one name)." : "with: " + line);
}

StampRemoval RemoveRecalculationStamp(AWS& client, const std::string& bucket,
                                      const std::string& key, const ObjectExpectation& stamped,
                                      const HeaderMap* acl_headers, HttpHandle* connection) {
  StampRemoval removal;
  AWS_RESULT_DATA& result = removal.result;
  const AWS_S3_Object object = client.HeadObject(bucket, key, "", nullptr, result, connection);
  if (result.RequestFailure()) {
    removal.failed_request = "The HEAD request that reads it before the copy onto itself";
    return removal;
  }
  // The object was just read: the change is not preceded by a second HEAD.
  // The copy carries the object's ACL itself.
  removal.copy =
      client.SetObjectMetadata(bucket, key, {std::string(kMd5RecalcMetadata) + ":"}, false, false,
                               result, connection, &stamped, &object, acl_headers);
  if (result.RequestFailure()) {
    removal.failed_request = "The copy onto itself that was to take it off";
  }
  return removal;
}

std::vector<std::string> StampLeftWarnings(AWS& client, const std::string& bucket,
                                           const std::string& key, const std::string& stamp,
                                           const std::string& etag, const StampRemoval& removal,
                                           HttpHandle* connection) {
  std::vector<std::string> warnings;
  // A copy that was made took the stamp off, whatever came of its ACL.
  if (!removal.result.RequestFailure() || !removal.copy.Key.empty()) return warnings;
  const std::string object = bucket + "/" + key;
  const std::string failure =
      removal.failed_request + " failed (" + removal.result.GetErrorText() + ")";
  AWS_RESULT_DATA read_back;
  const AWS_S3_Object now = client.HeadObject(bucket, key, "", nullptr, read_back, connection);
  if (read_back.RequestFailure()) {
    warnings.push_back("WARNING - " + object + " is stored whole, but it may still carry " +
                       StampMeaning(etag) + " " + failure +
                       ", and the object could not be read back (" + read_back.GetErrorText() +
                       "). " + RemovalAdvice(bucket, key, false));
  } else if (const auto found = FindHeaderNoCase(now.headers, kMd5RecalcMetadata);
             found != now.headers.end() && found->second == stamp) {
    warnings.push_back("WARNING - " + object + " is stored whole, but it still carries " +
                       StampMeaning(etag) + " " + failure + ". " +
                       RemovalAdvice(bucket, key, true));
  }
  // Else the stamp is off: the copy was made and only its reply was lost.
  return warnings;
}
