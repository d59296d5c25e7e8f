#pragma once
#include <string>

#include "s3client/copy_source_read.hpp"
#include "s3client/copy_source_texts.hpp"
#include "s3client/header_map.hpp"
#include "s3client/http_handle.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_object.hpp"

class AWS;

// A copy refused for its condition (412) is another writer's doing only when
// the object under the source's key shows it. A copy onto itself whose
// earlier send may have been carried out (the sender's retry after a lost
// reply or a 5xx, a re-send of the transport's own) can meet its own change:
// on AWS such a copy gives an object uploaded in parts the MD5 of its bytes,
// and an SSE-KMS object an ETag of its own. And a service may refuse the
// condition for another cause (a gateway comparing the quoted value as
// text).

struct RefusedCopy {
  std::string source_bucket;
  std::string source_key;
  std::string target_bucket;
  std::string target_key;
  // An earlier send's outcome was never told: it may have made the copy.
  bool earlier_send_untold = false;
  const HeaderMap& sent;  // the copy's request headers
  const CopySourceRead& read;
  // The caller puts an ACL on the copy onto itself after it, and says what
  // a copy made holds of it when it is not put on.
  bool acl_said_after = false;
};

// One HEAD of the source, then: an object that shows what a copy onto itself
// sent (its metadata, which the object read did not show) after an earlier
// send whose outcome was untold, with an ETag that a copy of the object read
// can show, is that copy, which goes on as made (true, the result the
// HEAD's, `copied` the object it read); an object that still has the ETag
// read was refused for another cause, said with no other writer named (the
// result's refused_unchanged); a HEAD that fails tells nothing, which is
// said (the result's refused_unread); anything else is another writer's
// object (the result's other_object). False, with the result's line, when
// nothing more is to be done.
bool JudgeRefusedCopy(AWS& client, const RefusedCopy& copy, const CopiedSubject& subject,
                      AWS_S3_Object& copied, AWS_RESULT_DATA& result, HttpHandle* holder);

// After a copy to another key whose reply names an ETag that a copy of the
// object read does not show (a service giving a copy an ETag of its own):
// true when one HEAD shows the source still holding the ETag read, so that
// the object copied was the one read.
bool SourceStillRead(AWS& client, const std::string& bucket, const std::string& key,
                     const CopySourceRead& read, HttpHandle* holder);
