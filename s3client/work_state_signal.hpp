#pragma once
#include <atomic>
#include <cstdint>

#include "s3client/s3_object.hpp"

// How a work queue's workers hand entries back to the thread that reports
// them in list order. A worker stores an entry's final state with an exchange
// (which publishes its earlier writes to the entry) and then bumps a counter
// that the reporter sleeps on. The reporter never spins, and a worker never
// touches the entry after the exchange: the reporter may erase it at once.
class CWorkStateSignal {
 public:
  void Publish(AWS_S3_Object& entry, uint32_t final_state) {
    entry.lParam.exchange(final_state);
    completions_.fetch_add(1);
    completions_.notify_all();
  }

  // Blocks until the entry's state is one that `done` accepts; returns it.
  template <typename Done>
  uint32_t WaitFor(const AWS_S3_Object& entry, Done done) {
    for (;;) {
      // The counter is read before the state: a state published after this
      // read also moves the counter, so the wait below cannot miss it.
      const uint32_t seen = completions_.load();
      const uint32_t state = entry.lParam.load();
      if (done(state)) return state;
      completions_.wait(seen);
    }
  }

 private:
  std::atomic<uint32_t> completions_{0};
};

inline bool IsFinalWorkState(uint32_t state) {
  return state == QUEUE_DONE || state == QUEUE_ERROR;
}

// The queue is done with the entry: its request ended, or it was discarded
// unsent.
inline bool IsEndedWorkState(uint32_t state) {
  return IsFinalWorkState(state) || state == QUEUE_NOT_TAKEN;
}
