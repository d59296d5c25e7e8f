#include "s3client/s3_work_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "s3client/aws_client.hpp"

namespace {

// Records what each worker saw; takes a handle into its slot as a request
// would, so that the slot clean-up is exercised. An item of 0 sets the
// client's abort flag, as Esc pressed while its request runs.
class RecordingQueue : public CS3WorkQueue<int> {
 public:
  RecordingQueue(std::size_t threads, AWS* client) : CS3WorkQueue<int>(threads, false, client) {}
  std::atomic<int> sum{0};
  std::atomic<int> processed{0};
  std::vector<int> discarded;  // under the queue's mutex, read after WaitAll
  std::mutex mutex;
  std::set<std::size_t> threads_used;

 protected:
  void OnItemDiscarded(const int& item) override { discarded.push_back(item); }

  void ProcessItem(int item, std::size_t thread_index) override {
    HttpHandle* slot = HandleSlot(thread_index);
    if (!*slot) *slot = std::make_unique<HttpConnections>();
    ++processed;
    if (item == 0) Client().SetAbortFlag(true);
    sum += item;
    std::lock_guard<std::mutex> lock(mutex);
    threads_used.insert(thread_index);
    if (item < 0) {
      AWS_RESULT_DATA failed;
      failed.status_code = 404;
      SetResult(failed);
    }
  }
};

}  // namespace

TEST(S3WorkQueueTest, PostedItemsAreAllProcessedAndTheResultShared) {
  AWS client("", "", "");
  for (std::size_t threads : {1u, 4u}) {
    KCompleteWorkQueue<RecordingQueue> queue(threads, &client);
    int expected = 0;
    for (int i = 1; i <= 50; ++i) {
      queue.Post(i);
      expected += i;
    }
    queue.Post(-1);
    queue.StartThreads();
    queue.WaitAll();
    EXPECT_EQ(queue.sum.load(), expected - 1);
    EXPECT_LE(queue.threads_used.size(), threads);
    AWS_RESULT_DATA result;
    queue.GetResult(result);
    EXPECT_EQ(result.status_code, 404);
  }
}

TEST(S3WorkQueueTest, NeverStartedQueueProcessesNothing) {
  AWS client("", "", "");
  KCompleteWorkQueue<RecordingQueue> queue(3, &client);
  queue.Post(5);
  queue.WaitAll();
  EXPECT_EQ(queue.sum.load(), 0);
}

TEST(S3WorkQueueTest, NoItemIsTakenOnceTheAbortFlagIsSet) {
  AWS client("", "", "");
  {
    // One worker: the item that sets the flag is the last one taken.
    KCompleteWorkQueue<RecordingQueue> queue(1, &client);
    for (int item : {1, 2, 0, 4, 5}) queue.Post(item);
    queue.StartThreads();
    queue.WaitAll();
    EXPECT_EQ(queue.processed.load(), 3);
    EXPECT_EQ(queue.sum.load(), 3);
    EXPECT_EQ(queue.discarded, (std::vector<int>{4, 5}));
  }
  {
    // Set before the workers start: none takes anything.
    KCompleteWorkQueue<RecordingQueue> queue(4, &client);
    for (int i = 1; i <= 50; ++i) queue.Post(i);
    queue.StartThreads();
    queue.WaitAll();
    EXPECT_EQ(queue.processed.load(), 0);
    EXPECT_EQ(queue.discarded.size(), 50u);
  }
}
