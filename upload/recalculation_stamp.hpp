#pragma once
#include <string>
#include <vector>

#include "s3client/header_map.hpp"
#include "s3client/http_handle.hpp"
#include "s3client/object_expectation.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_object.hpp"

class AWS;
struct CopySourceRead;

// The metadata entry that the copy of an object uploaded in parts onto itself
// puts on it: it says that the copy gave the object the MD5 of its bytes as
// its ETag.
inline constexpr const char* kMd5RecalcMetadata = "x-amz-meta-corvants-md5recalc";

// Whether an object's headers carry the stamp a put's copy wrote (`stamp`,
// the time that put gave it): that copy was made on the object.
bool CarriesStamp(const HeaderMap& headers, const std::string& stamp);

// Taking the stamp off again with a second copy of the object onto itself,
// after reading the object (which must be the stamped one).
struct StampRemoval {
  AWS_S3_Object copy;      // the copy's record; its key is set once the copy was made
  AWS_RESULT_DATA result;  // of the request that failed, if one did
  // Which request that was, as a warning names it.
  std::string failed_request;
  // The HEAD before the copy showed the stamped object (its size and ETag)...
  bool stamped_seen = false;
  // ...or another writer's object, which no copy was sent for: the result
  // says what it is.
  bool other_object = false;
  // What that HEAD read.
  AWS_S3_Object found;
  // The copy was refused for its condition and the object could not be
  // read after (the result says so): nothing more is to be done to it.
  bool unread = false;

  // A copy that was made took the stamp off, whatever came of its ACL.
  bool Removed() const { return !result.RequestFailure() || !copy.Key.empty(); }
};

// stamped: the object the stamping copy made (its size and ETag);
// acl_headers: the ACL headers the copy sends, so that the object holds its
// ACL from the copy's first moment (none for a service whose copies take no
// ACL); also: what a copy of the uploaded object can show.
StampRemoval RemoveRecalculationStamp(AWS& client, const std::string& bucket,
                                      const std::string& key, const ObjectExpectation& stamped,
                                      const HeaderMap* acl_headers, const CopySourceRead& also,
                                      HttpHandle* connection);

// What a removal that did not take the stamp off (not Removed()) leaves
// under the key, read back (or as the look after a refusal for its
// condition showed it): the warnings that say so (the stamp still on it,
// read back from the object; `stamp` is the value the stamping copy gave; or
// not known to be off, with the command line that takes it off); or the
// file's error, with the result that says it, when the read-back did not
// show the put's object (`made_etags`: the ETags it may show): another
// writer's object, none, or a read-back that failed, after which nothing
// is known of the key.
struct StampLeft {
  std::vector<std::string> warnings;
  // The read-back showed the stamped object (the stamp, its size and ETag).
  bool stamped_seen = false;
  bool other_object = false;
  bool gone = false;    // no object under the key
  bool unread = false;  // the read-back failed
  AWS_RESULT_DATA result;
};
StampLeft StampLeftAfter(AWS& client, const std::string& bucket, const std::string& key,
                         const std::string& stamp, const ObjectExpectation& stamped,
                         const std::vector<std::string>& made_etags, const StampRemoval& removal,
                         HttpHandle* connection);

// The object found under the key in place of the stamped one (`found`)
// carries the stamp this put's copy gave it (`stamp`): that copy had
// rewritten another writer's object, which had replaced the uploaded file
// (`uploaded`: its size and ETag). The text that says so; "" for an object
// without that stamp, which no copy of the put has changed.
std::string StampedOtherObjectText(const std::string& bucket, const std::string& key,
                                   const AWS_S3_Object& found, const std::string& stamp,
                                   const ObjectExpectation& uploaded);

// What an error says of a stamp on the object bucket/key whose ETag (etag)
// is not the MD5 of its bytes, or (not certain) that may be on it, with the
// line that takes it off, which ends the text.
std::string UntrueStampNote(const std::string& bucket, const std::string& key,
                            const std::string& etag, bool certain);
