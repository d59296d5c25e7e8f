#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/work_queue.hpp"

// A queue of integers whose workers add up the items they get, up to a stop
// value: the total that reaches the stop value stops the queue (discarding
// what is still queued) and never passes it. A stop value of -1 never
// stops. Used through KCompleteWorkQueue<TestQueue>.
class TestQueue : public KBaseWorkQueue<int> {
 public:
  TestQueue(std::size_t thread_count, std::size_t max_queue_length, int32_t stop_value);

  int32_t GetTotal() const { return total_.load(std::memory_order_seq_cst); }

 protected:
  void ProcessItem(int item, std::size_t thread_index) override;
  bool OnQueueFull(const int& item) override { return KBaseWorkQueue<int>::OnQueueFull(item); }

 private:
  const int32_t stop_value_;
  std::atomic<int32_t> total_{0};
};

// Posts item_count items of 1 to a TestQueue of thread_count workers (0: one
// per processor), one after another while the total differs from the stop
// value, sleeping sleep_ms before each when not 0; returns the final total.
int32_t test_threads(std::size_t thread_count, int32_t item_count, int32_t stop_value,
                     int sleep_ms);
