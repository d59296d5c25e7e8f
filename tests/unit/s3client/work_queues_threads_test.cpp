// The work queues of the operations over a listing with many threads at once:
// entries come back in list order, every outcome is final before it is read,
// and a stop leaves no entry half done. Also built with ThreadSanitizer
// (tsan.s3client).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

#include "loopback_client.hpp"
#include "s3client/multi_object_driver.hpp"

namespace {

using loopback::Fixed;

// Holds the entries numbered past `after` until it opens, so that a stop
// finds work left however fast the workers are.
struct Gate {
  int after = 0;
  std::mutex mutex;
  std::condition_variable opened_signal;
  bool opened = false;

  void Pass(int number) {
    if (number <= after) return;
    std::unique_lock<std::mutex> lock(mutex);
    opened_signal.wait(lock, [this] { return opened; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    opened = true;
    opened_signal.notify_all();
  }
};

// Takes a little while, differently per entry, so that workers finish out of
// order; every seventh entry fails.
struct FakeOperation {
  std::atomic<int>* calls;
  Gate* gate;

  void operator()(AWS&, const std::string&, const AWS_S3_Object& entry, AWS_RESULT_DATA& result,
                  HttpHandle*) const {
    calls->fetch_add(1);
    const int number = std::stoi(entry.Key);
    if (gate != nullptr) gate->Pass(number);
    std::this_thread::sleep_for(std::chrono::microseconds((number * 37) % 500));
    result.status_code = number % 7 == 0 ? 500 : 204;
    result.status_text = std::to_string(result.status_code);
  }
};

class CFakeQueue : public CObjectOperationWorkQueue<FakeOperation> {
 public:
  CFakeQueue(std::size_t threads, bool start_now, AWS* client, std::string bucket,
             std::atomic<int>* calls, Gate* gate = nullptr)
      : CObjectOperationWorkQueue<FakeOperation>(threads, start_now, client, std::move(bucket),
                                                 FakeOperation{calls, gate}),
        gate_(gate) {}

  // The driver stops the queue through its own type: the held entries go on
  // only once the entries not yet taken are gone.
  void Stop() {
    CObjectOperationWorkQueue<FakeOperation>::Stop();
    if (gate_ != nullptr) gate_->Open();
  }

 private:
  Gate* gate_;
};

// Throws for every third entry, as a request that meets the unexpected.
struct ThrowingOperation {
  void operator()(AWS&, const std::string&, const AWS_S3_Object& entry, AWS_RESULT_DATA& result,
                  HttpHandle*) const {
    if (std::stoi(entry.Key) % 3 == 0) throw std::runtime_error("lost");
    result.status_code = 204;
  }
};

class CThrowingQueue : public CObjectOperationWorkQueue<ThrowingOperation> {
 public:
  CThrowingQueue(std::size_t threads, bool start_now, AWS* client, std::string bucket)
      : CObjectOperationWorkQueue<ThrowingOperation>(threads, start_now, client, std::move(bucket),
                                                     {}) {}
};

// Esc pressed while the request of entry esc_at runs.
struct EscRun {
  std::atomic<int> calls{0};
  int esc_at = 0;
  bool stopped_by_driver = false;  // the driver's thread only
};

struct EscOperation {
  EscRun* run;

  void operator()(AWS& client, const std::string&, const AWS_S3_Object& entry,
                  AWS_RESULT_DATA& result, HttpHandle*) const {
    run->calls.fetch_add(1);
    if (std::stoi(entry.Key) == run->esc_at) client.SetAbortFlag(true);
    result.status_code = 204;
  }
};

class CEscQueue : public CObjectOperationWorkQueue<EscOperation> {
 public:
  CEscQueue(std::size_t threads, bool start_now, AWS* client, std::string bucket, EscRun* run)
      : CObjectOperationWorkQueue<EscOperation>(threads, start_now, client, std::move(bucket),
                                                EscOperation{run}),
        run_(run) {}

  // The driver stops the queue through its own type.
  void Stop() {
    run_->stopped_by_driver = true;
    CObjectOperationWorkQueue<EscOperation>::Stop();
  }

 private:
  EscRun* run_;
};

// While reporting entry number `at`, the reporter waits until the worker has
// gone back to the queue: it took `next` (the calls passed `at`) or
// discarded it. When the reporter saw the flag first and stopped the queue
// itself, there is nothing to wait for.
struct Settle {
  int at = 0;
  const AWS_S3_Object* next = nullptr;
  const EscRun* run = nullptr;

  void Wait() const {
    while (!run->stopped_by_driver && run->calls.load() <= at &&
           next->lParam.load() != QUEUE_NOT_TAKEN) {
      std::this_thread::yield();
    }
  }
};

struct Order {
  std::vector<std::string> keys;
  std::vector<uint64_t> numbers;
  int failures = 0;
  int stop_at = 0;
  Settle settle;
};

int Track(const AWS_S3_Object* entry, const AWS_S3_Bucket&, const AWS_RESULT_DATA* result,
          uint64_t index, uint64_t, void* data) {
  auto& order = *static_cast<Order*>(data);
  if (entry == nullptr) return 0;  // a listing's start of report
  if (order.settle.at != 0 && static_cast<int>(index) == order.settle.at) order.settle.Wait();
  order.keys.push_back(entry->Key);
  order.numbers.push_back(index);
  if (result != nullptr && result->RequestFailure()) ++order.failures;
  return order.stop_at != 0 && static_cast<int>(order.keys.size()) == order.stop_at ? 1 : 0;
}

AWS_S3_Bucket Numbered(int count) {
  AWS_S3_Bucket listing("b");
  for (int i = 1; i <= count; ++i) listing.entries.emplace_back().Key = std::to_string(i);
  return listing;
}

// Lists the keys, answers every other request with success.
loopback::Reply ListingAndSuccess(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("k" + std::to_string(i));
  const std::string page = ListPage(keys);
  return [=](const loopback::Request& request) {
    if (request.method == "GET" && request.target.rfind("/b/?", 0) == 0) {
      return Fixed("200 OK", page)(request);
    }
    if (request.method == "GET") return Fixed("200 OK", "<AccessControlPolicy/>")(request);
    if (request.method == "HEAD") {
      return std::string(
          "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n"
          "x-amz-meta-n: 1\r\n\r\n");
    }
    return Fixed("204 No Content")(request);
  };
}

struct WorkQueueThreads : LoopbackClient {
  AWS_RESULT_DATA result;
  Order order;

  // Each entry's report goes to Track, into order.
  MultiObjectReport TrackingReport(const char* cancel_text = "") {
    MultiObjectReport report;
    report.callback = Track;
    report.callback_data = &order;
    report.cancel_text = cancel_text;
    return report;
  }
};

}  // namespace

TEST_F(WorkQueueThreads, OrderedReportWithManyWorkers) {
  client.SetQMaxThreads(16);
  AWS_S3_Bucket listing = Numbered(300);
  std::atomic<int> calls{0};
  MultiObjectReport report = TrackingReport("canceled");
  EXPECT_EQ(
      ApplyInListOrder<CFakeQueue>(client, listing, listing.entries, result, false, report, &calls),
      300u);
  EXPECT_EQ(calls.load(), 300);
  ASSERT_EQ(order.keys.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(order.keys[i], std::to_string(i + 1));
    EXPECT_EQ(order.numbers[i], static_cast<uint64_t>(i + 1));
  }
  EXPECT_EQ(order.failures, 300 / 7);
  for (const AWS_S3_Object& entry : listing.entries) EXPECT_EQ(entry.result, nullptr);
}

TEST_F(WorkQueueThreads, StopReportsOnlyFinishedEntriesInOrder) {
  client.SetQMaxThreads(16);
  AWS_S3_Bucket listing = Numbered(300);
  std::atomic<int> calls{0};
  order.stop_at = 20;
  // The entries past the stop wait until the queue is stopped: only those
  // the workers hold by then can still run.
  Gate gate;
  gate.after = 20;
  MultiObjectReport report = TrackingReport("canceled");
  EXPECT_EQ(ApplyInListOrder<CFakeQueue>(client, listing, listing.entries, result, false, report,
                                         &calls, &gate),
            300u);
  EXPECT_EQ(result.internal_error_text, "canceled");
  // Every entry that was taken is reported once it ended, nothing else; list
  // order holds; no entry left in the queue at the stop is taken after it.
  EXPECT_EQ(static_cast<int>(order.keys.size()), calls.load());
  EXPECT_GE(calls.load(), 20);
  EXPECT_LE(calls.load(), 20 + 16);
  for (size_t i = 0; i < order.keys.size(); ++i) EXPECT_EQ(order.keys[i], std::to_string(i + 1));
}

TEST_F(WorkQueueThreads, NoEntryIsTakenAfterEsc) {
  for (int threads : {1, 16}) {
    client.SetAbortFlag(false);
    client.SetQMaxThreads(threads);
    order = Order();
    AWS_S3_Bucket listing = Numbered(60);
    EscRun run;
    run.esc_at = threads == 1 ? 3 : 20;
    if (threads == 1) {
      order.settle = {run.esc_at, &*std::next(listing.entries.begin(), run.esc_at), &run};
    }
    MultiObjectReport report = TrackingReport("canceled");
    EXPECT_EQ(
        ApplyInListOrder<CEscQueue>(client, listing, listing.entries, result, false, report, &run),
        60u);
    EXPECT_EQ(result.internal_error_text, "canceled");
    // One worker takes nothing past the entry it held at Esc; with many,
    // those the others held still end. Every entry taken is reported, in
    // list order, and nothing else.
    const int calls = run.calls.load();
    if (threads == 1) {
      EXPECT_EQ(calls, run.esc_at);
    }
    EXPECT_GE(calls, run.esc_at);
    ASSERT_EQ(static_cast<int>(order.keys.size()), calls) << threads;
    for (size_t i = 0; i < order.keys.size(); ++i) EXPECT_EQ(order.keys[i], std::to_string(i + 1));
  }
}

TEST_F(WorkQueueThreads, MetadataAndAclFetchedByEightThreads) {
  client.SetQMaxThreads(8);
  loopback::Server server({}, ListingAndSuccess(60));
  Use(server);
  AWS_S3_Bucket bucket("b");
  client.ListObjects(bucket, result, "", "", "", LIST_GET_METADATA | LIST_GET_ACL, nullptr, nullptr,
                     nullptr, nullptr, nullptr, "", 0, nullptr, nullptr, Track, &order, nullptr,
                     nullptr);
  EXPECT_FALSE(result.RequestFailure());
  EXPECT_EQ(server.Requests().size(), 121u);
  ASSERT_EQ(order.keys.size(), 60u);
  for (const AWS_S3_Object& entry : bucket.entries) {
    EXPECT_EQ(entry.lParam.load(), QUEUE_DONE);
    EXPECT_EQ(entry.headers.at("x-amz-meta-n"), "1");
    EXPECT_EQ(entry.ACL.ACL, "<AccessControlPolicy/>");
  }
}

TEST_F(WorkQueueThreads, DeletesAndRestoresByEightThreads) {
  client.SetQMaxThreads(8);
  for (bool restore : {false, true}) {
    loopback::Server server({}, ListingAndSuccess(60));
    Use(server);
    order = Order();
    const uint64_t count =
        restore ? client.RestoreObjectMulti("b", "", "", result, 1, "", false, false, false, false,
                                            "", Track, &order, nullptr, 0)
                : client.DeleteObjectMulti("b", "", "", result, false, false, false, false, "",
                                           Track, &order, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(count, 60u);
    EXPECT_EQ(server.Requests().size(), 61u);
    ASSERT_EQ(order.keys.size(), 60u);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(order.keys[i], "k" + std::to_string(i));
    EXPECT_EQ(order.failures, 0);
  }
}

TEST_F(WorkQueueThreads, RequestThatThrowsStillEndsFinal) {
  client.SetQMaxThreads(4);
  AWS_S3_Bucket listing = Numbered(30);
  MultiObjectReport report = TrackingReport();
  EXPECT_EQ(
      ApplyInListOrder<CThrowingQueue>(client, listing, listing.entries, result, false, report),
      30u);
  EXPECT_EQ(order.keys.size(), 30u);
  EXPECT_EQ(order.failures, 10);
}
