#pragma once
#include <string>

#include "s3client/multi_object_driver.hpp"

// The DELETE of one listed entry (its version in a versions listing).
struct DeleteEntryOperation {
  void operator()(AWS& client, const std::string& bucket, const AWS_S3_Object& entry,
                  AWS_RESULT_DATA& result, HttpHandle* holder) const {
    client.DeleteObject(bucket, entry.Key, entry.IsVersionEntry() ? entry.VersionId : "", false,
                        result, holder);
  }
};

// Deletes posted entries on worker threads, each worker on its own handle.
class CDeleteObjectWorkQueue : public CObjectOperationWorkQueue<DeleteEntryOperation> {
 public:
  CDeleteObjectWorkQueue(std::size_t thread_count, bool start_now, AWS* client, std::string bucket)
      : CObjectOperationWorkQueue<DeleteEntryOperation>(thread_count, start_now, client,
                                                        std::move(bucket), {}) {}
};
