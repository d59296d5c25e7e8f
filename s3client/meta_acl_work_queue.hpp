#pragma once
#include <string>

#include "s3client/aws_client.hpp"
#include "s3client/s3_work_queue.hpp"
#include "s3client/work_state_signal.hpp"

// Fetches the headers (HEAD) and/or the access-control list of listed
// entries on worker threads. Each posted entry carries its request bits in
// its work state; the worker stores QUEUE_DONE or QUEUE_ERROR last. The first
// failure becomes the queue's shared result and stops the queue; entries
// still held by workers after it are skipped as QUEUE_ERROR. Entries the
// abort flag left in the queue end QUEUE_NOT_TAKEN, unsent.
class CGetObjectMetaACLWorkQueue : public CS3WorkQueue<AWS_S3_Object*> {
 public:
  CGetObjectMetaACLWorkQueue(std::size_t thread_count, bool start_now, AWS* client,
                             std::string bucket, const WildcardList* header_filter,
                             const WildcardList* grantee_filter);

  // Waits (without spinning) until the entry is final, was discarded, or was
  // never posted.
  uint32_t WaitForEntry(const AWS_S3_Object& entry);

 protected:
  void ProcessItem(AWS_S3_Object* entry, std::size_t thread_index) override;
  void OnItemDiscarded(AWS_S3_Object* const& entry) override;

 private:
  bool Fetch(AWS_S3_Object& entry, uint32_t wanted, HttpHandle* holder);

  const WildcardList* header_filter_;
  const WildcardList* grantee_filter_;
  std::string bucket_;
  CWorkStateSignal signal_;
};
