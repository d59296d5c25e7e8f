/*
 * Drives the metadata-and-ACL work queue against one bucket. Each record names the same key and is
 * flagged to need both fetches. All records are posted before the workers start, and after WaitAll
 * each record's flag word must read QUEUE_DONE. Check labels spell out the call with the run's
 * thread and object counts.
 */
#include "selftest/s3_queue_test.hpp"

#include <vector>

#include "platform/console_print.hpp"
#include "s3client/meta_acl_work_queue.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/work_queue_tables.hpp"
#include "shell/handler_toolkit.hpp"

namespace {

constexpr const char* kObjectKey = "test.txt";

}  // namespace

int test_S3threads(AWS& aws, const std::string& bucket, const S3QueueRun& run) {
  KCompleteWorkQueue<CGetObjectMetaACLWorkQueue> queue(run.thread_count, false, &aws, bucket,
                                                       nullptr, nullptr);
  platform::ConsolePrintf("Testing %d objects ACL + Metadata using %d thread(s) ...\n",
                          run.object_count, run.thread_count);
  // The same object, fetched once per record; the records outlive the workers.
  std::vector<AWS_S3_Object> objects(run.object_count);
  for (AWS_S3_Object& object : objects) {
    object.Key = kObjectKey;
    object.lParam.store(QUEUE_GET_METADATA | QUEUE_GET_ACL);
  }
  // Everything is queued before StartThreads, so the workers begin with the whole run already
  // waiting.
  for (AWS_S3_Object& object : objects) queue.Post(&object);
  queue.StartThreads();
  queue.WaitAll();
  AWS_RESULT_DATA result;
  queue.GetResult(result);
  const std::string call = "test_S3threads(aws, " + std::to_string(run.thread_count) + ", " +
                           std::to_string(run.object_count) + ")";
  if (result.RequestFailure()) {
    platform::ConsolePrintf("\n");
    PrintS3Error(result, "", true);
    platform::ConsolePrintf("\n");
    // A run whose requests fail has not shown that the queue works.
    TestCheck(false, call + " requests succeed", run.line);
    // Returns without the per-object checks, so the flags are not examined after a request
    // failure.
    return 0;
  }
  for (std::size_t index = 0; index < objects.size(); ++index) {
    TestCheck(objects[index].lParam.load() == QUEUE_DONE,
              call + ": objects[" + std::to_string(index) + "].lParam == QUEUE_DONE", run.line);
  }
  return 0;
}
