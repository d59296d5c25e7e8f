#pragma once
#include <algorithm>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

// A first-in first-out queue of items worked off by a fixed set of threads.
// Derived classes supply ProcessItem. Items may be posted before the threads
// start; they wait in the queue.
//
// Worker threads call virtual members, so they may run only while the whole
// object exists: a queue class is used through KCompleteWorkQueue (below),
// which starts the threads after the last constructor has run and waits for
// them before the first destructor runs. The base destructor waits too, as a
// last guard for queues that started their threads by hand.
template <typename T>
class KBaseWorkQueue {
 public:
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // A thread count of 0 means one thread per hardware thread. With start_now
  // the threads start once the object is fully built (see KCompleteWorkQueue).
  KBaseWorkQueue(std::size_t thread_count, std::size_t max_queue_length, bool start_now)
      : thread_count_(thread_count != 0 ? thread_count : HardwareThreads()),
        max_queue_length_(max_queue_length),
        start_now_(start_now) {}
  virtual ~KBaseWorkQueue() { WaitAll(); }
  KBaseWorkQueue(const KBaseWorkQueue&) = delete;
  KBaseWorkQueue& operator=(const KBaseWorkQueue&) = delete;

  std::size_t ThreadCount() const { return thread_count_; }
  bool StartsNow() const { return start_now_; }

  void StartThreads() {
    boost::unique_lock<boost::mutex> lock(mutex_);
    if (started_) return;
    started_ = true;
    for (std::size_t i = 0; i < thread_count_; ++i)
      threads_.create_thread([this, i] { ThreadProc(i); });
  }

  void Post(const T& item) {
    boost::unique_lock<boost::mutex> lock(mutex_);
    bool wake = true;
    if (IsQueueFull()) {
      wake = OnQueueFull(item);
    } else {
      queue_.push_back(item);
    }
    if (wake && waiting_ > 0) condition_.notify_one();
  }

  // Discards every queued item; the workers go back to waiting.
  void Stop() {
    boost::unique_lock<boost::mutex> lock(mutex_);
    queue_.clear();
    condition_.notify_all();
  }

  // The workers finish what is queued and end; returns when all have ended.
  // Items of a queue whose threads never started are discarded.
  void WaitAll() {
    {
      boost::unique_lock<boost::mutex> lock(mutex_);
      running_ = false;
      if (!started_) queue_.clear();
      condition_.notify_all();
    }
    threads_.join_all();
  }

 protected:
  virtual void ProcessItem(T item, std::size_t thread_index) = 0;

  // Called with the queue mutex held.
  virtual bool IsQueueFull() {
    return max_queue_length_ != kNoLimit && queue_.size() >= max_queue_length_;
  }
  // An item that finds the queue full is dropped; the result says whether to
  // wake a worker anyway. Called with the queue mutex held.
  virtual bool OnQueueFull(const T&) { return false; }
  // Called by each worker, with the queue mutex held, just before it ends.
  virtual void OnThreadExit(std::size_t) {}
  // Asked by a worker, with the queue mutex held, before it takes an item:
  // true stops the queue from handing out items, and every queued item is
  // then discarded unprocessed.
  virtual bool TakingStopped() { return false; }
  // An item discarded because taking stopped, never processed. Called with
  // the queue mutex held.
  virtual void OnItemDiscarded(const T&) {}

  virtual void ThreadProc(std::size_t thread_index) {
    boost::unique_lock<boost::mutex> lock(mutex_);
    for (;;) {
      if (queue_.empty() && running_) {
        ++waiting_;
        condition_.wait(lock);
        --waiting_;
        continue;
      }
      if (!queue_.empty() && TakingStopped()) DiscardQueued();
      if (!queue_.empty()) {
        T item = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        ProcessItem(std::move(item), thread_index);
        lock.lock();
      }
      if (queue_.empty() && !running_) break;
    }
    OnThreadExit(thread_index);
  }

 private:
  // Called with the mutex held.
  void DiscardQueued() {
    for (const T& item : queue_) OnItemDiscarded(item);
    queue_.clear();
  }

  static std::size_t HardwareThreads() {
    const unsigned count = boost::thread::hardware_concurrency();
    return count != 0 ? count : 1;
  }

  const std::size_t thread_count_;
  const std::size_t max_queue_length_;
  const bool start_now_;
  bool running_ = true;
  bool started_ = false;
  std::size_t waiting_ = 0;
  std::deque<T> queue_;
  boost::mutex mutex_;
  boost::condition_variable condition_;
  boost::thread_group threads_;
};

// The most derived form of a queue class Q: starts Q's threads after every
// constructor has run (when Q was built with start_now) and waits for them
// before any destructor runs.
template <typename Q>
class KCompleteWorkQueue final : public Q {
 public:
  template <typename... Args>
  explicit KCompleteWorkQueue(Args&&... args) : Q(std::forward<Args>(args)...) {
    if (this->StartsNow()) this->StartThreads();
  }
  ~KCompleteWorkQueue() override { this->WaitAll(); }
};

// Worker threads for a run of item_count items with at most max_threads: one
// per item, never more than the limit, and at least one.
inline std::size_t WorkerThreadsFor(std::size_t item_count, std::size_t max_threads) {
  return std::max<std::size_t>(1, std::min(item_count, max_threads));
}
