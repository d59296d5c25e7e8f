#include "selftest/test_queue.hpp"

#include <chrono>
#include <thread>

TestQueue::TestQueue(std::size_t thread_count, std::size_t max_queue_length, int32_t stop_value)
    : KBaseWorkQueue<int>(thread_count, max_queue_length, true), stop_value_(stop_value) {}

void TestQueue::ProcessItem(int item, std::size_t) {
  int32_t seen = total_.load();
  // The comparison with the stop value and the addition are one step: the
  // sum is written only over the value it was made from.
  for (;;) {
    if (seen == stop_value_) {
      Stop();
      return;
    }
    if (total_.compare_exchange_weak(seen, seen + item)) return;
  }
}

int32_t test_threads(std::size_t thread_count, int32_t item_count, int32_t stop_value,
                     int sleep_ms) {
  KCompleteWorkQueue<TestQueue> queue(thread_count, KBaseWorkQueue<int>::kNoLimit, stop_value);
  for (int32_t i = 0; i < item_count; ++i) {
    if (sleep_ms != 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    if (queue.GetTotal() != stop_value) queue.Post(1);
  }
  queue.WaitAll();
  return queue.GetTotal();
}
