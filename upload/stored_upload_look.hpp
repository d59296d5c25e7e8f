#pragma once
#include <string>

#include "s3client/http_handle.hpp"
#include "s3client/object_expectation.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_object.hpp"

class AWS;
struct CopySourceRead;

// After a checked completion, a request on the object refused (a copy of it
// onto itself, the read of a continued upload's ACL) says nothing of what
// the key holds: another writer may have deleted or replaced the object
// meanwhile, which is often why it was refused. Whether the upload is stored
// is what one HEAD of the key shows then, never the refusal's kind.

enum class KeyShows {
  kUpload,    // the object the upload was checked as (its size and ETag)
  kCopyMade,  // the refused copy onto itself, carried out all the same
  kOther,     // another object
  kNothing,   // no object under the key (404)
  kUnread,    // the HEAD failed otherwise (a refusal, a failure, no reply)
};

// What a HEAD that failed shows: kNothing for a 404, else kUnread.
KeyShows FailedLookShows(const AWS_RESULT_DATA& head);

struct StoredUploadLook {
  KeyShows shows = KeyShows::kUnread;
  AWS_S3_Object object;    // what the HEAD read, Key and Bucket set
  AWS_RESULT_DATA result;  // the HEAD's own
};

// One HEAD of bucket/key, judged against `checked` (the uploaded object's
// size and the ETag its completion was checked with). stamp: the value the
// refused copy onto itself was to write ("" where no copy was sent); an
// object carrying it, of the uploaded size, with an ETag that a copy of the
// upload can show (`copy`), is that copy; one carrying it with another ETag
// is another writer's object that the copy rewrote.
StoredUploadLook LookAtStoredUpload(AWS& client, const std::string& bucket, const std::string& key,
                                    const ObjectExpectation& checked, const std::string& stamp,
                                    const CopySourceRead& copy, HttpHandle* connection);

// What a file's error says when the look did not show the upload (kOther,
// kNothing, kUnread): `failed` names the request that failed ("The read of
// the ACL of b/k"), `object` is bucket/key.
std::string StoredUploadLookText(const std::string& failed, const std::string& object,
                                 const StoredUploadLook& look, const ObjectExpectation& checked);
