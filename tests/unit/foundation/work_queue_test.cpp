/*
 * Checks the worker-thread queue through subclasses that record each processed item with its
 * worker index, count ended workers, and add a step before each item. Items go in with Post.
 * Workers start in the constructor or at StartThreads, and WaitAll waits until they have ended.
 * The tests cover thread counts, parallel runs, posting order, the length limit, never-started
 * queues and Stop.
 */
#include "foundation/work_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Records what it processed and which workers ended.
class RecordingQueue : public KBaseWorkQueue<int> {
 public:
  RecordingQueue(std::size_t threads, std::size_t max_length, bool start_now)
      : KBaseWorkQueue<int>(threads, max_length, start_now) {}

  std::vector<int> Items() {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_;
  }
  std::set<std::size_t> Workers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_;
  }
  int ExitedThreads() const { return exited_.load(); }

 protected:
  // OnItem runs before the lock is taken, so a subclass that blocks in it never holds mutex_
  // against the other workers.
  void ProcessItem(int item, std::size_t thread_index) override {
    OnItem(item);
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(item);
    workers_.insert(thread_index);
  }
  // One per worker ending, so after WaitAll it equals the number of workers that ran.
  void OnThreadExit(std::size_t) override { ++exited_; }
  virtual void OnItem(int) {}

 private:
  std::mutex mutex_;
  std::vector<int> items_;
  std::set<std::size_t> workers_;
  std::atomic<int> exited_{0};
};

using Queue = KCompleteWorkQueue<RecordingQueue>;

TEST(WorkQueue, RunsItemsOnOneWorkerPerItemUpToTheLimit) {
  struct Case {
    std::size_t items;
    std::size_t max_threads;
  };
  // One worker per item up to the limit, and never fewer than one: 10 items on 4 gives 4, 3 on 8
  // gives 3, and 0 items still starts one worker.
  for (const Case& c : {Case{10, 4}, Case{3, 8}, Case{1, 8}, Case{0, 4}}) {
    const std::size_t threads = WorkerThreadsFor(c.items, c.max_threads);
    Queue queue(threads, Queue::kNoLimit, false);
    for (std::size_t i = 0; i < c.items; ++i) queue.Post(static_cast<int>(i));
    queue.StartThreads();
    queue.WaitAll();
    EXPECT_EQ(queue.Items().size(), c.items);
    EXPECT_EQ(static_cast<std::size_t>(queue.ExitedThreads()),
              std::max<std::size_t>(1, std::min(c.items, c.max_threads)));
  }
}

// Every item waits until all three are being processed: only three workers
// running at once can finish.
class BarrierQueue : public RecordingQueue {
 public:
  BarrierQueue() : RecordingQueue(WorkerThreadsFor(3, 16), kNoLimit, true) {}

 protected:
  // Each worker waits in the latch until the third item arrives. With fewer than three workers
  // running at once, the test hangs rather than fails.
  void OnItem(int) override { all_in_.arrive_and_wait(); }

 private:
  std::latch all_in_{3};
};

TEST(WorkQueue, WorkersRunInParallel) {
  KCompleteWorkQueue<BarrierQueue> queue;
  for (int i = 0; i < 3; ++i) queue.Post(i);
  queue.WaitAll();
  EXPECT_EQ(queue.Items().size(), 3u);
  EXPECT_EQ(queue.Workers().size(), 3u);
}

TEST(WorkQueue, ThreadCountZeroMeansHardwareThreads) {
  Queue queue(0, Queue::kNoLimit, true);
  const unsigned hardware = boost::thread::hardware_concurrency();
  // Zero threads means boost's hardware count, or 1 when that count is unknown and given as 0.
  EXPECT_EQ(queue.ThreadCount(), hardware != 0 ? hardware : 1u);
  queue.WaitAll();
  EXPECT_EQ(static_cast<std::size_t>(queue.ExitedThreads()), queue.ThreadCount());
}

TEST(WorkQueue, OneThreadKeepsPostingOrder) {
  Queue queue(1, Queue::kNoLimit, true);
  std::vector<int> posted;
  for (int i = 0; i < 50; ++i) {
    queue.Post(i);
    posted.push_back(i);
  }
  queue.WaitAll();
  queue.WaitAll();  // a second wait returns at once
  EXPECT_EQ(queue.Items(), posted);
}

TEST(WorkQueue, FullQueueDropsItem) {
  // Limit 2 with no worker running yet, so the third Post finds the queue full and item 3 is
  // dropped, not kept for later.
  Queue queue(1, 2, false);
  for (int i = 1; i <= 3; ++i) queue.Post(i);
  queue.StartThreads();
  queue.WaitAll();
  EXPECT_EQ(queue.Items(), (std::vector<int>{1, 2}));
}

// Counts what it processes where the count outlives the queue, so that its
// destruction is watched too.
class OutlivedCountQueue : public RecordingQueue {
 public:
  explicit OutlivedCountQueue(std::atomic<int>& processed)
      : RecordingQueue(2, kNoLimit, false), processed_(processed) {}

 protected:
  void OnItem(int) override { ++processed_; }

 private:
  std::atomic<int>& processed_;
};

TEST(WorkQueue, NeverStartedQueueProcessesNothing) {
  std::atomic<int> processed{0};
  {
    KCompleteWorkQueue<OutlivedCountQueue> queue(processed);
    queue.Post(1);
    queue.Post(2);
    // With no worker ever started, WaitAll drops the queued items instead of running them, and no
    // worker exists to count as ended.
    queue.WaitAll();  // as its destructor does
    EXPECT_TRUE(queue.Items().empty());
    EXPECT_EQ(queue.ExitedThreads(), 0);
    // The items are gone: workers started now find nothing to do.
    queue.StartThreads();
    queue.WaitAll();
    EXPECT_TRUE(queue.Items().empty());
  }
  {
    // Destroying a never-started queue must not run its items either; processed stays 0 across
    // both blocks.
    KCompleteWorkQueue<OutlivedCountQueue> destroyed(processed);
    destroyed.Post(3);
    destroyed.Post(4);
  }
  EXPECT_EQ(processed.load(), 0);
}

// The first item holds its worker until released, so the others stay queued.
class GateQueue : public RecordingQueue {
 public:
  GateQueue() : RecordingQueue(1, kNoLimit, true) {}
  // entered tells the test that item 0 is in progress; release lets it finish.
  std::latch entered{1};
  std::latch release{1};

 protected:
  void OnItem(int item) override {
    if (item != 0) return;
    entered.count_down();
    release.wait();
  }
};

TEST(WorkQueue, StopDiscardsQueuedItems) {
  KCompleteWorkQueue<GateQueue> queue;
  for (int i = 0; i < 4; ++i) queue.Post(i);
  // Waiting here makes sure item 0 is taken before Stop, so Stop meets items 1 to 3 still queued
  // and drops them.
  queue.entered.wait();
  queue.Stop();
  queue.release.count_down();
  queue.Post(7);  // workers keep running after Stop
  queue.WaitAll();
  EXPECT_EQ(queue.Items(), (std::vector<int>{0, 7}));
}

}  // namespace
