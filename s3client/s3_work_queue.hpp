#pragma once
#include <boost/thread/mutex.hpp>
#include <cstddef>
#include <vector>

#include "foundation/work_queue.hpp"
#include "platform/transfer_thread_signals.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/http_handle.hpp"
#include "s3client/result_data.hpp"

// The S3 form of the work queue: the shared client, one shared request result
// that the per-operation queues write, and one reusable HTTP handle per worker
// thread. Never drops an item while it runs; once the client's abort flag is
// set (Esc) no worker takes another item, so no request starts after it, and
// the items still queued are discarded (OnItemDiscarded).
template <typename T>
class CS3WorkQueue : public KBaseWorkQueue<T> {
 public:
  CS3WorkQueue(std::size_t thread_count, bool start_now, AWS* client)
      : KBaseWorkQueue<T>(thread_count, KBaseWorkQueue<T>::kNoLimit, start_now),
        client_(client),
        handles_(this->ThreadCount()) {}
  ~CS3WorkQueue() override {
    // Workers use the handle slots; they must have ended before the slots go.
    this->WaitAll();
  }

  void GetResult(AWS_RESULT_DATA& result) {
    boost::unique_lock<boost::mutex> lock(result_mutex_);
    result = result_;
  }
  void SetResult(const AWS_RESULT_DATA& result) {
    boost::unique_lock<boost::mutex> lock(result_mutex_);
    result_ = result;
  }

 protected:
  AWS& Client() { return *client_; }
  // The thread's own HTTP handle slot, filled by the first request it sends.
  HttpHandle* HandleSlot(std::size_t thread_index) { return &handles_[thread_index]; }

  void OnThreadExit(std::size_t thread_index) override { handles_[thread_index].reset(); }

  bool TakingStopped() override { return client_->IsAborted(); }

  // The workers send requests only: see platform/transfer_thread_signals.hpp.
  void ThreadProc(std::size_t thread_index) override {
    platform::BlockBrokenPipeSignalInThisThread();
    KBaseWorkQueue<T>::ThreadProc(thread_index);
  }

 private:
  AWS* client_;
  std::vector<HttpHandle> handles_;
  AWS_RESULT_DATA result_;
  boost::mutex result_mutex_;
};
