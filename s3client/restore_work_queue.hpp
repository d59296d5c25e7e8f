#pragma once
#include <string>

#include "s3client/multi_object_driver.hpp"

// The restore request of one listed entry (its version in a versions listing).
struct RestoreEntryOperation {
  int32_t days = 0;
  std::string tier;

  void operator()(AWS& client, const std::string& bucket, const AWS_S3_Object& entry,
                  AWS_RESULT_DATA& result, HttpHandle* holder) const {
    client.RestoreObject(bucket, entry.Key, entry.IsVersionEntry() ? entry.VersionId : "", false,
                         days, tier, result, holder);
  }
};

// Sends restore requests for posted entries on worker threads.
class CRestoreObjectWorkQueue : public CObjectOperationWorkQueue<RestoreEntryOperation> {
 public:
  CRestoreObjectWorkQueue(std::size_t thread_count, bool start_now, AWS* client, std::string bucket,
                          int32_t days, std::string tier)
      : CObjectOperationWorkQueue<RestoreEntryOperation>(
            thread_count, start_now, client, std::move(bucket),
            RestoreEntryOperation{days, std::move(tier)}) {}
};
