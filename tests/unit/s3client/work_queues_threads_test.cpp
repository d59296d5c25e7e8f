// The work queues of the operations over a listing with many threads at once:
// entries come back in list order, every outcome is final before it is read,
// and a stop leaves no entry half done. Also built with ThreadSanitizer
// (tsan.s3client).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "loopback_client.hpp"
#include "s3client/multi_object_driver.hpp"

namespace {

using loopback::Fixed;

// Takes a little while, differently per entry, so that workers finish out of
// order; every seventh entry fails.
struct FakeOperation {
  std::atomic<int>* calls;

  void operator()(AWS&, const std::string&, const AWS_S3_Object& entry, AWS_RESULT_DATA& result,
                  HttpHandle*) const {
    calls->fetch_add(1);
    const int number = std::stoi(entry.Key);
    std::this_thread::sleep_for(std::chrono::microseconds((number * 37) % 500));
    result.status_code = number % 7 == 0 ? 500 : 204;
    result.status_text = std::to_string(result.status_code);
  }
};

class CFakeQueue : public CObjectOperationWorkQueue<FakeOperation> {
 public:
  CFakeQueue(std::size_t threads, bool start_now, AWS* client, std::string bucket,
             std::atomic<int>* calls)
      : CObjectOperationWorkQueue<FakeOperation>(threads, start_now, client, std::move(bucket),
                                                 FakeOperation{calls}) {}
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

struct Order {
  std::vector<std::string> keys;
  std::vector<uint64_t> numbers;
  int failures = 0;
  int stop_at = 0;
};

int Track(const AWS_S3_Object* entry, const AWS_S3_Bucket&, const AWS_RESULT_DATA* result,
          uint64_t index, uint64_t, void* data) {
  auto& order = *static_cast<Order*>(data);
  if (entry == nullptr) return 0;  // a listing's start of report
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
  MultiObjectReport report = TrackingReport("canceled");
  EXPECT_EQ(
      ApplyInListOrder<CFakeQueue>(client, listing, listing.entries, result, false, report, &calls),
      300u);
  EXPECT_EQ(result.internal_error_text, "canceled");
  // Every entry that was taken is reported, nothing else; list order holds.
  EXPECT_EQ(static_cast<int>(order.keys.size()), calls.load());
  EXPECT_LT(calls.load(), 300);
  for (size_t i = 0; i < order.keys.size(); ++i) EXPECT_EQ(order.keys[i], std::to_string(i + 1));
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
