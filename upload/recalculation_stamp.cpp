#include "upload/recalculation_stamp.hpp"

#include "s3client/aws_client.hpp"
#include "upload/metadata_removal_line.hpp"

namespace {

// After Esc the ACL still goes back onto an object that was just copied.
constexpr uint32_t kAclAfterCopyGraceMs = 3000;

bool IsStampedObject(const AWS_S3_Object& object, const ObjectExpectation& stamped) {
  return (stamped.size < 0 || object.Size == static_cast<uint64_t>(stamped.size)) &&
         (stamped.etag.empty() || object.ETag == stamped.etag);
}

std::string StampMeaning(const std::string& etag) {
  return std::string(kMd5RecalcMetadata) +
         ", which says that its ETag is the MD5 of its bytes: " + "its ETag '" + etag + "' is not.";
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

StampRemoval RemoveRecalculationStamp(AWS& client, const std::string& bucket,
                                      const std::string& key, const ObjectExpectation& stamped,
                                      HttpHandle* connection) {
  StampRemoval removal;
  AWS_RESULT_DATA& result = removal.result;
  const AWS_S3_Object object = client.HeadObject(bucket, key, "", nullptr, result, connection);
  if (result.RequestFailure()) return removal;
  const bool keep_acl = !client.IsBackblazeEndPoint();
  AWS_S3_Object acl;
  if (keep_acl) {
    acl = client.GetObjectACL(bucket, key, "", nullptr, result, connection);
    if (result.RequestFailure()) return removal;
  }
  // The object was just read: the change is not preceded by a second HEAD.
  removal.copy = client.SetObjectMetadata(bucket, key, {std::string(kMd5RecalcMetadata) + ":"},
                                          false, false, result, connection, &stamped, &object);
  // Nothing was sent for an object that is not the stamped one, or one
  // without the stamp; a copy refused with a reply left the ACL as it was,
  // and putting it back then changes nothing.
  if (keep_acl && IsStampedObject(object, stamped) && !result.IsNoResponse()) {
    removal.acl_put_back = true;
    client.SetObjectACL(bucket, key, acl.ACL.ACL, nullptr, removal.acl_result, connection,
                        kAclAfterCopyGraceMs);
  }
  return removal;
}

std::vector<std::string> StampLeftWarnings(AWS& client, const std::string& bucket,
                                           const std::string& key, const std::string& stamp,
                                           const std::string& etag, const StampRemoval& removal,
                                           HttpHandle* connection) {
  std::vector<std::string> warnings;
  const std::string object = bucket + "/" + key;
  bool copy_may_be_made = !removal.result.RequestFailure();
  if (removal.result.RequestFailure()) {
    AWS_RESULT_DATA read_back;
    const AWS_S3_Object now = client.HeadObject(bucket, key, "", nullptr, read_back, connection);
    const std::string failure = "The copy onto itself that was to take it off failed (" +
                                removal.result.GetErrorText() + ")";
    if (read_back.RequestFailure()) {
      copy_may_be_made = true;
      warnings.push_back("WARNING - " + object + " is stored whole, but it may still carry " +
                         StampMeaning(etag) + " " + failure +
                         ", and the object could not be read back (" + read_back.GetErrorText() +
                         "). " + RemovalAdvice(bucket, key, false));
    } else if (const auto found = FindHeaderNoCase(now.headers, kMd5RecalcMetadata);
               found != now.headers.end() && found->second == stamp) {
      warnings.push_back("WARNING - " + object + " is stored whole, but it still carries " +
                         StampMeaning(etag) + " " + failure + ". " +
                         RemovalAdvice(bucket, key, true));
    } else {
      // The stamp is off: the copy was made and only its reply was lost.
      copy_may_be_made = true;
    }
  }
  if (copy_may_be_made && removal.acl_put_back && removal.acl_result.RequestFailure()) {
    warnings.push_back("WARNING - " + object + " was copied onto itself to take off " +
                       kMd5RecalcMetadata +
                       ", and the ACL it had could not be put back after the copy (" +
                       removal.acl_result.GetErrorText() + "): check it with getacl.");
  }
  return warnings;
}
