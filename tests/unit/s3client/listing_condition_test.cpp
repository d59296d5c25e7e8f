/*
 * Tests how ListObjects applies a listing condition, using FakeCondition in place of a real
 * evaluator. The fixture points the client at a loopback server that serves a listing page and,
 * for header conditions, HEAD replies from HeadByKey. Every per-object callback is recorded as one
 * line in `seen` by Record. Most cases run with one and with twenty threads, so keep, exclude and
 * error verdicts, a failed HEAD and a cancellation must give the same reports and totals either
 * way.
 */
#include <gtest/gtest.h>

#include <memory>

#include "loopback_client.hpp"
#include "s3client/listing_condition.hpp"

namespace {

using loopback::Fixed;

// Condition "meta" reads headers: keeps entries whose HEAD said
// x-amz-meta-keep: yes. Any other text judges by the key's first letter:
// k keeps, x excludes, e cannot be evaluated. "broken" does not compile.
class FakeCondition : public IListingCondition {
 public:
  // Fails only for "broken", filling error_text with the message the listing's error is expected
  // to quote. Any other text compiles, and only "meta" switches Evaluate to reading headers.
  bool Compile(const std::string& condition, std::string& error_text) override {
    if (condition == "broken") {
      error_text = "Unexpected token (Error Code: 7)";
      return false;
    }
    uses_headers_ = condition == "meta";
    return true;
  }
  bool UsesHeaderVariables() const override { return uses_headers_; }
  bool UsesAclVariables() const override { return false; }
  // The header branch keeps only an exact "yes" value; a missing header excludes rather than
  // errors. Otherwise the key's first character decides, so "e3" gets kError with the text that
  // Record later shows after the key.
  Verdict Evaluate(const AWS_S3_Object& object, std::string& error_text) override {
    if (uses_headers_) {
      const auto keep = object.headers.find("x-amz-meta-keep");
      return keep != object.headers.end() && keep->second == "yes" ? Verdict::kKeep
                                                                   : Verdict::kExclude;
    }
    switch (object.Key.at(0)) {
      case 'k':
        return Verdict::kKeep;
      case 'x':
        return Verdict::kExclude;
      default:
        error_text = "no such variable";
        return Verdict::kError;
    }
  }

 private:
  bool uses_headers_ = false;
};

// Each call returns a new FakeCondition whose uses_headers_ is false until Compile sets it.
std::unique_ptr<IListingCondition> MakeFake() {
  return std::make_unique<FakeCondition>();
}

// What the per-object callback saw, one line per call.
int Record(const AWS_S3_Object* entry, const AWS_S3_Bucket&, const AWS_RESULT_DATA* result,
           uint64_t, uint64_t, void* data) {
  // data is the fixture's `seen` vector, passed through ListObjects as user data. A null entry is
  // the opening call, recorded as "start"; a non-null result appends its error text, which is how
  // the e3 line gets its message.
  auto& seen = *static_cast<std::vector<std::string>*>(data);
  std::string line = entry == nullptr ? "start" : entry->Key;
  if (result != nullptr) line += " " + result->GetErrorText();
  seen.push_back(line);
  return 0;
}

// SetUp installs MakeFake, so every test has an evaluator unless it installs another factory;
// TearDown clears it so later tests find none.
struct ListingCondition : LoopbackClient {
  AWS_S3_Bucket bucket{"b"};
  AWS_RESULT_DATA result;
  int32_t excluded = 0;
  uint64_t total = 0;
  std::vector<std::string> seen;

  void SetUp() override {
    LoopbackClient::SetUp();
    SetListingConditionFactory(MakeFake);
  }
  void TearDown() override { SetListingConditionFactory(nullptr); }

  // Clears the entries and the record before each run, so a loop over thread counts starts fresh;
  // excluded and total are not cleared here.
  void List(const std::string& condition, S3ObjectCallback callback = Record) {
    bucket.entries.clear();
    seen.clear();
    client.ListObjects(bucket, result, "", "", "", 0, &total, &excluded, nullptr, nullptr, nullptr,
                       condition, 0, nullptr, nullptr, callback, &seen, nullptr, nullptr);
  }
};

// HEAD replies that mark every even-numbered key ("k0", "k2", ...) as kept.
std::string HeadByKey(const loopback::Request& request) {
  // A request other than HEAD gets a 500. The number after the first 'k' in the target decides:
  // /b/k12 gives 12, which is even, so the reply carries the keep header; /b/k7 gets none.
  if (request.method != "HEAD") return Fixed("500 Unexpected")(request);
  const int number = std::stoi(request.target.substr(request.target.find('k') + 1));
  const std::string keep = number % 2 == 0 ? "x-amz-meta-keep: yes\r\n" : "";
  return "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n" + keep + "\r\n";
}

// A count of 3 gives k0, k1 and k2, the numbering HeadByKey parses.
std::vector<std::string> NumberedKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("k" + std::to_string(i));
  return keys;
}

}  // namespace

// Both cases must fail before anything is sent: no factory installed, or a condition that does not
// compile. The error text wraps the condition and the evaluator's message.
TEST_F(ListingCondition, ConditionThatCannotRunFailsBeforeAnyRequest) {
  const struct {
    ListingConditionFactory factory;
    const char* condition;
    const char* text;
  } cases[] = {
      {nullptr, "k", "Conditions cannot be evaluated: no condition evaluator is installed."},
      {MakeFake, "broken", "Condition error : 'broken' : Unexpected token (Error Code: 7)"},
  };
  for (const auto& c : cases) {
    // The server is given no replies, and the test then expects it to have recorded no request.
    loopback::Server server({});
    Use(server);
    SetListingConditionFactory(c.factory);
    List(c.condition);
    EXPECT_EQ(result.internal_error_code, kInternalErrorCondition);
    EXPECT_EQ(result.internal_error_text, c.text);
    EXPECT_TRUE(server.Requests().empty());
  }
}

// k1 and k4 are kept. x2 never reaches the callback, while e3 does, with file_err:13 and the
// evaluator's text. Neither x2 nor e3 stays in bucket.entries.
TEST_F(ListingCondition, KeepExcludeAndErrorInEitherPass) {
  for (int threads : {1, 20}) {
    client.SetQMaxThreads(threads);
    loopback::Server server({Fixed("200 OK", ListPage({"k1", "x2", "e3", "k4"}))});
    Use(server);
    List("by key");
    EXPECT_FALSE(result.RequestFailure());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "start", "k1",
                        "e3 file_err:13 - Error resolving S3 object variables in condition. no "
                        "such variable",
                        "k4"}));
    ASSERT_EQ(bucket.entries.size(), 2u);
    EXPECT_EQ(excluded, 2);  // the entry that could not be judged is never kept
    EXPECT_EQ(total, 2u);
    EXPECT_TRUE(bucket.filtered);
  }
}

// Forty keys mean one list request plus one HEAD per key, 41 in all; the even half is kept. The
// one-thread run fixes the reference order, and twenty threads must reproduce it exactly. Its 21
// lines are "start" plus 20 kept keys, and index 2 is k2 because k1 was excluded.
TEST_F(ListingCondition, HeaderConditionReportsInListOrderWithOneOrTwentyThreads) {
  std::vector<std::string> order_with_one;
  for (int threads : {1, 20}) {
    client.SetQMaxThreads(threads);
    loopback::Server server({Fixed("200 OK", ListPage(NumberedKeys(40)))}, HeadByKey);
    Use(server);
    List("meta");
    EXPECT_FALSE(result.RequestFailure());
    EXPECT_EQ(server.Requests().size(), 41u);
    EXPECT_EQ(bucket.entries.size(), 20u);
    EXPECT_EQ(excluded, 20);
    if (threads == 1) {
      order_with_one = seen;
    } else {
      EXPECT_EQ(seen, order_with_one);
    }
  }
  EXPECT_EQ(order_with_one.size(), 21u);
  EXPECT_EQ(order_with_one.at(2), "k2");
}

// The HEAD for k3 is refused with 403. Reports stop there (start, k0, k2, then k3 with the 403
// text), and k4 and k5 never appear, even when twenty threads may already have fetched them.
TEST_F(ListingCondition, FailedHeadEndsThePassAtThatEntry) {
  for (int threads : {1, 20}) {
    client.SetQMaxThreads(threads);
    loopback::Server server({Fixed("200 OK", ListPage(NumberedKeys(6)))},
                            [](const loopback::Request& request) {
                              if (request.target == "/b/k3") return Fixed("403 Forbidden")(request);
                              return HeadByKey(request);
                            });
    Use(server);
    List("meta");
    EXPECT_EQ(result.status_code, 403);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2], "k2");
    EXPECT_EQ(seen[3].rfind("k3 403 - ", 0), 0u) << seen[3];
    // Totals cover the list as the pass left it: k1 excluded, k3 on unchecked.
    EXPECT_EQ(total, 5u);
  }
}

// The third reported entry raises the abort flag from inside the callback; no entry is reported
// after it, even with twenty threads.
TEST_F(ListingCondition, EscEndsThePassWithCode18) {
  for (int threads : {1, 20}) {
    client.SetQMaxThreads(threads);
    loopback::Server server({Fixed("200 OK", ListPage(NumberedKeys(10)))}, HeadByKey);
    Use(server);
    // Carries the client into a lambda without captures, since such a lambda reaches outside state
    // only through the user data pointer.
    struct Stop {
      AWS* client;
      int reports = 0;
    } stop{&client};
    bucket.entries.clear();
    client.ListObjects(
        bucket, result, "", "", "", LIST_GET_METADATA, &total, nullptr, nullptr, nullptr, nullptr,
        "", 0, nullptr, nullptr,
        [](const AWS_S3_Object* entry, const AWS_S3_Bucket&, const AWS_RESULT_DATA*, uint64_t,
           uint64_t, void* data) {
          auto& stop = *static_cast<Stop*>(data);
          if (entry != nullptr && ++stop.reports == 3) stop.client->SetAbortFlag(true);
          return 0;
        },
        &stop, nullptr, nullptr);
    // Cleared right away so the flag does not carry into the next thread count's listing.
    client.SetAbortFlag(false);
    EXPECT_EQ(result.internal_error_code, kInternalErrorCanceled);
    EXPECT_EQ(result.internal_error_text, "List operation canceled.");
    EXPECT_EQ(stop.reports, 3);
    EXPECT_EQ(total, 10u);  // totals still cover the whole list
  }
}
