#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

// What wakes the upload scheduler: a slot's thread that has ended (the
// thread posts this as its very last step) or a key the key watcher stored.
struct CompletionEvent {
  enum class Kind { kSlotEnded, kKey };
  Kind kind = Kind::kKey;
  size_t slot = 0;
};

// The scheduler's one place to wait: events in the order they were posted.
class CCompletionQueue {
 public:
  void Post(const CompletionEvent& event) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(event);
    }
    ready_.notify_one();
  }

  // The next event, waiting up to the time-out (0: only what is there).
  std::optional<CompletionEvent> WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [this] { return !events_.empty(); })) return std::nullopt;
    const CompletionEvent event = events_.front();
    events_.pop_front();
    return event;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<CompletionEvent> events_;
};
