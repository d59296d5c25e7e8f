/*
 * Workers run ProcessItem for each posted entry. It skips the requests once the shared result
 * holds a failure; otherwise Fetch sends the HEAD and then the ACL read, as the entry's lParam
 * bits ask. The final state goes through signal_, on which WaitForEntry blocks. OnItemDiscarded
 * publishes through the same signal, so a waiter also wakes for entries that were never taken.
 */
#include "s3client/meta_acl_work_queue.hpp"

#include <utility>

CGetObjectMetaACLWorkQueue::CGetObjectMetaACLWorkQueue(std::size_t thread_count, bool start_now,
                                                       AWS* client, std::string bucket,
                                                       const WildcardList* header_filter,
                                                       const WildcardList* grantee_filter)
    : CS3WorkQueue<AWS_S3_Object*>(thread_count, start_now, client),
      header_filter_(header_filter),
      grantee_filter_(grantee_filter),
      bucket_(std::move(bucket)) {}

// State 0 also ends the wait: an entry whose lParam was never set was not posted, so no worker
// would publish for it.
uint32_t CGetObjectMetaACLWorkQueue::WaitForEntry(const AWS_S3_Object& entry) {
  return signal_.WaitFor(entry,
                         [](uint32_t state) { return state == 0 || IsEndedWorkState(state); });
}

void CGetObjectMetaACLWorkQueue::OnItemDiscarded(AWS_S3_Object* const& entry) {
  signal_.Publish(*entry, QUEUE_NOT_TAKEN);
}

bool CGetObjectMetaACLWorkQueue::Fetch(AWS_S3_Object& entry, uint32_t wanted, HttpHandle* holder) {
  const std::string version = entry.IsVersionEntry() ? entry.VersionId : std::string();
  AWS_RESULT_DATA result;
  if ((wanted & QUEUE_GET_METADATA) != 0) {
    entry.headers =
        Client().HeadObject(bucket_, entry.Key, version, header_filter_, result, holder).headers;
    // A failed HEAD returns before the ACL read, so entry.headers may have been assigned while
    // entry.ACL was not.
    if (result.RequestFailure()) {
      SetResult(result);
      return false;
    }
  }
  if ((wanted & QUEUE_GET_ACL) != 0) {
    entry.ACL =
        Client().GetObjectACL(bucket_, entry.Key, version, grantee_filter_, result, holder).ACL;
    if (result.RequestFailure()) {
      SetResult(result);
      return false;
    }
  }
  return true;
}

void CGetObjectMetaACLWorkQueue::ProcessItem(AWS_S3_Object* entry, std::size_t thread_index) {
  bool done = false;
  try {
    AWS_RESULT_DATA shared;
    GetResult(shared);
    // When another worker has already stored a failure, no request is sent and done stays false,
    // so this entry also ends QUEUE_ERROR and Stop is called again.
    if (!shared.RequestFailure()) {
      done = Fetch(*entry, entry->lParam.load(), HandleSlot(thread_index));
    }
  } catch (const std::exception& error) {
    AWS_RESULT_DATA failed;
    failed.SetInternalError(kInternalErrorInternal, error.what());
    SetResult(failed);
  } catch (...) {
    AWS_RESULT_DATA failed;
    failed.SetInternalError(kInternalErrorInternal, "The request failed unexpectedly.");
    SetResult(failed);
  }
  // A failure ends the pass at this entry: what is still queued is not sent.
  if (!done) Stop();
  signal_.Publish(*entry, done ? QUEUE_DONE : QUEUE_ERROR);
}
