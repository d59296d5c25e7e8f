#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "keep_alive_http_server.hpp"
#include "loopback_client.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/s3_work_queue.hpp"
#include "s3client/transport_io.hpp"

namespace {

// Every item is one signed request sent from the worker's own handle slot.
class RequestQueue : public CS3WorkQueue<int> {
 public:
  RequestQueue(std::size_t threads, AWS* client) : CS3WorkQueue<int>(threads, false, client) {}
  std::atomic<int> succeeded{0};

 protected:
  void ProcessItem(int item, std::size_t thread_index) override {
    AWS_IO request;
    request.SetAbortFlagPtr(Client().GetAbortFlag());
    const std::string bucket = "parallel-" + std::to_string(item % 7);
    Client().Send(Client().GetBucketURL(bucket), bucket + "/", "GET", request,
                  HandleSlot(thread_index));
    if (request.RequestSuccess()) ++succeeded;
  }
};

// Several work-queue threads sign (Signature V4: the shared signing-key
// cache and each thread's digest contexts) and send at once, while the
// command thread sends on its kept handle. Built with ThreadSanitizer as
// well, where any data race fails the run.
TEST(ParallelRequests, WorkerThreadsSignAndSendAtOnce) {
  loopback::KeepAliveServer server;
  AWS client("AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "test");
  PointAtLoopback(client, server.Endpoint());
  constexpr int kItems = 120;
  constexpr std::size_t kThreads = 4;
  int main_succeeded = 0;
  {
    KCompleteWorkQueue<RequestQueue> queue(kThreads, &client);
    for (int i = 0; i < kItems; ++i) queue.Post(i);
    queue.StartThreads();
    for (int i = 0; i < 10; ++i) {
      AWS_RESULT_DATA result;
      client.GetBucketSubresource("parallel-main", 0, result);
      if (result.RequestSuccess()) ++main_succeeded;
    }
    queue.WaitAll();
    EXPECT_EQ(queue.succeeded.load(), kItems);
  }
  EXPECT_EQ(main_succeeded, 10);
  EXPECT_EQ(server.Requests(), kItems + 10);
  // One connection per worker thread and one for the command thread.
  EXPECT_LE(server.Connections(), static_cast<int>(kThreads) + 1);
}

}  // namespace
