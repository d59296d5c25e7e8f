/*
 * Tests single and multi-object deletes against a loopback server: the version id in the target, a
 * HEAD before the delete, the confirmation threshold, a failure of one entry, Esc and a callback
 * answer that stop the run, version listings, a given object list, and a listing condition that
 * cannot judge an entry. ListThenDelete answers every GET with the listing and every other request
 * with 204, with an optional pause per delete and one refused target. Report records each reported
 * entry, its number and the total, and can press Esc or answer 1 at a chosen report. Confirm
 * stores the count it was asked about in globals that SetUp clears.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "loopback_client.hpp"
#include "s3client/listing_condition.hpp"

namespace {

using loopback::Fixed;

// What the per-object callback of a multi-object operation saw.
struct Reports {
  // One "bucket/key" line per report, with the error text appended when the entry's request
  // failed.
  std::vector<std::string> lines;
  std::vector<uint64_t> numbers;
  uint64_t total = 0;
  int stop_at = 0;  // report number whose callback answers 1 (0: never)
  AWS* abort_at_client = nullptr;
  int abort_at = 0;  // report number after which Esc is pressed
};

// A null result is accepted and reported as the bare name. The count after push_back is the
// 1-based report number that abort_at and stop_at are compared with.
int Report(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket, const AWS_RESULT_DATA* result,
           uint64_t index, uint64_t total, void* data) {
  auto& reports = *static_cast<Reports*>(data);
  std::string line = bucket.name + "/" + entry->Key;
  if (result != nullptr && result->RequestFailure()) line += " " + result->GetErrorText();
  reports.lines.push_back(line);
  reports.numbers.push_back(index);
  reports.total = total;
  const int count = static_cast<int>(reports.lines.size());
  if (reports.abort_at != 0 && count == reports.abort_at)
    reports.abort_at_client->SetAbortFlag(true);
  return reports.stop_at != 0 && count == reports.stop_at ? 1 : 0;
}

// Globals because Confirm receives only the count; 0 means never asked, and the answer 0 lets the
// delete go on while 1 refuses it.
uint64_t g_confirm_asked = 0;
int g_confirm_answer = 0;
int Confirm(uint64_t count) {
  g_confirm_asked = count;
  return g_confirm_answer;
}

// For example, 3 gives k0, k1 and k2.
std::vector<std::string> NumberedKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("k" + std::to_string(i));
  return keys;
}

// Answers the listing with the keys and every DELETE with 204, after a pause.
loopback::Reply ListThenDelete(const std::vector<std::string>& keys, int delete_ms = 0,
                               const std::string& refused = "") {
  // The page is built once and captured by value, so the reply keeps working after this function
  // returns.
  const std::string page = ListPage(keys);
  return [=](const loopback::Request& request) {
    if (request.method == "GET") return Fixed("200 OK", page)(request);
    // The pause keeps deletes in flight long enough for Esc, pressed at an early report, to find
    // later entries still unsent.
    if (delete_ms != 0) std::this_thread::sleep_for(std::chrono::milliseconds(delete_ms));
    // Only the exact target, such as "/b/k1", is refused; with the default empty string no target
    // matches.
    if (request.target == refused) {
      return Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code></Error>")(request);
    }
    return Fixed("204 No Content")(request);
  };
}

size_t CountMethod(loopback::Server& server, const std::string& method) {
  size_t count = 0;
  for (const auto& request : server.Requests()) count += request.method == method ? 1 : 0;
  return count;
}

// SetUp clears the confirmation globals and TearDown clears the abort flag, so no test inherits
// another's answer or Esc.
struct ObjectDelete : LoopbackClient {
  AWS_RESULT_DATA result;
  Reports reports;

  void SetUp() override {
    LoopbackClient::SetUp();
    g_confirm_asked = 0;
    g_confirm_answer = 0;
  }
  void TearDown() override { client.SetAbortFlag(false); }

  // Deletes everything under bucket "b" with an empty prefix, reporting through Report and
  // confirming through Confirm once the threshold applies.
  uint64_t DeleteAll(bool simulate, uint64_t threshold, AWS_Statistics* statistics = nullptr,
                     const std::string& condition = "") {
    return client.DeleteObjectMulti("b", "", "", result, false, false, simulate, false, condition,
                                    Report, &reports, Confirm, threshold, nullptr, statistics);
  }
};

}  // namespace

// Runs with V2 (empty region) and V4: the key's space is encoded while the version id keeps its
// slash.
TEST_F(ObjectDelete, OneVersionNamedInUrlAndResource) {
  for (bool v4 : {false, true}) {
    loopback::Server server({Fixed("204 No Content")});
    Use(server);
    client.SetRegion(v4 ? "us-east-1" : "");
    client.DeleteObject("b", "a b", "V/1", false, result);
    EXPECT_TRUE(result.RequestSuccess());
    EXPECT_EQ(server.Requests().at(0).method, "DELETE");
    EXPECT_EQ(server.Requests().at(0).target, "/b/a%20b?versionId=V/1");
  }
}

// With the HEAD-first flag, a 404 from the HEAD ends the call with that status and no DELETE.
TEST_F(ObjectDelete, HeadFirstOnAMissingKeySendsNoDelete) {
  loopback::Server server({Fixed("404 Not Found")});
  Use(server);
  client.DeleteObject("b", "gone", "", true, result);
  EXPECT_EQ(result.status_code, 404);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests().at(0).method, "HEAD");
}

// Traced over ten keys: threshold 5 asks about all 10; threshold 10 does not ask, so only a count
// above the threshold asks; simulation neither asks nor deletes; ~0ULL never asks. In every case
// the ten entries are reported with numbers 1 to 10.
TEST_F(ObjectDelete, ConfirmationAboveTheThresholdOnly) {
  const struct {
    uint64_t threshold;
    bool simulate;
    uint64_t asked;
    size_t deletes;
  } cases[] = {{5, false, 10, 10}, {10, false, 0, 10}, {0, true, 0, 0}, {~0ULL, false, 0, 10}};
  for (const auto& c : cases) {
    loopback::Server server({}, ListThenDelete(NumberedKeys(10)));
    Use(server);
    reports = Reports();
    g_confirm_asked = 0;
    EXPECT_EQ(DeleteAll(c.simulate, c.threshold), 10u);
    EXPECT_EQ(g_confirm_asked, c.asked);
    EXPECT_EQ(CountMethod(server, "DELETE"), c.deletes);
    EXPECT_EQ(reports.numbers, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(reports.total, 10u);
    EXPECT_EQ(reports.lines.front(), "b/k0");
    EXPECT_FALSE(result.RequestFailure());
  }
}

// Answering 1 returns 0, reports nothing and sends no DELETE.
TEST_F(ObjectDelete, RefusedConfirmationDeletesNothing) {
  loopback::Server server({}, ListThenDelete(NumberedKeys(3)));
  Use(server);
  g_confirm_answer = 1;
  EXPECT_EQ(DeleteAll(false, 0), 0u);
  EXPECT_EQ(result.internal_error_code, kInternalErrorCanceled);
  EXPECT_EQ(result.internal_error_text, "Delete operation canceled.");
  EXPECT_EQ(CountMethod(server, "DELETE"), 0u);
  EXPECT_TRUE(reports.lines.empty());
}

TEST_F(ObjectDelete, FailureOfOneEntryLeavesTheOthersAndIsCounted) {
  // With three threads the deletes may run concurrently, yet the reports below still come in list
  // order.
  client.SetQMaxThreads(3);
  loopback::Server server({}, ListThenDelete(NumberedKeys(5), 0, "/b/k1"));
  Use(server);
  AWS_Statistics statistics;
  EXPECT_EQ(DeleteAll(false, ~0ULL, &statistics), 5u);
  EXPECT_EQ(CountMethod(server, "DELETE"), 5u);
  ASSERT_EQ(reports.lines.size(), 5u);
  // The error text the client builds for a 403 AccessDenied reply, used for both the report line
  // and the statistics entry.
  const std::string refused =
      "403 - AccessDenied -  - The account of the loaded credentials may not do this: the owner of "
      "the bucket or object can allow it, or set / load other credentials using commands "
      "'saveauth' or 'loadauth'";
  EXPECT_EQ(reports.lines[1], "b/k1 " + refused);
  EXPECT_EQ(reports.lines[2], "b/k2");
  const AWS_StatisticsData data = statistics.Snapshot();
  ASSERT_EQ(data.errors.size(), 1u);
  // Statistics name the entry by its key alone, without the bucket.
  EXPECT_EQ(data.errors[0].name, "k1");
  EXPECT_EQ(data.errors[0].error_text, refused);
  EXPECT_EQ(data.failed_bytes, 1u);
  EXPECT_EQ(data.completed_files, 4u);
  EXPECT_TRUE(result.RequestSuccess());  // the outcome of the last entry reported
}

TEST_F(ObjectDelete, EscAfterTheThirdReportStopsTheRest) {
  // One thread and four: a 50 ms pause per delete ensures Esc after the third report lands while
  // later entries are still unsent.
  for (int threads : {1, 4}) {
    client.SetQMaxThreads(threads);
    loopback::Server server({}, ListThenDelete(NumberedKeys(20), 50));
    Use(server);
    reports = Reports();
    reports.abort_at_client = &client;
    reports.abort_at = 3;
    EXPECT_EQ(DeleteAll(false, ~0ULL), 20u);  // every entry counted
    // Cleared before the next thread count runs, since Report set it.
    client.SetAbortFlag(false);
    EXPECT_EQ(result.internal_error_code, kInternalErrorCanceled);
    EXPECT_EQ(result.internal_error_text, "Delete operation canceled.");
    const size_t deletes = CountMethod(server, "DELETE");
    EXPECT_LT(deletes, 20u);
    // Exactly the entries whose delete was sent are reported, in list order.
    EXPECT_EQ(reports.lines.size(), deletes);
    for (size_t i = 0; i < reports.lines.size(); ++i) {
      EXPECT_EQ(reports.lines[i], "b/k" + std::to_string(i));
    }
  }
}

// Esc cancels a delete over a listing only when it left an entry untried or
// cut its delete short: a delete under way at Esc may end within its grace,
// and once every entry ended the run keeps its own outcome.
TEST_F(ObjectDelete, EscCancelsOnlyWhenItLeftAnEntryUntriedOrCutItsDelete) {
  // One thread makes k2 the last delete, sent only after k0 and k1 have reported.
  client.SetQMaxThreads(1);
  const std::string page = ListPage(NumberedKeys(3));
  const struct {
    const char* what;
    int abort_at;        // the report during which Esc is pressed (0: none)
    bool esc_in_last;    // Esc while the last delete waits for its reply,
    bool last_answered;  // which then comes at once, or never
    bool cancelled;
  } rows[] = {
      {"Esc during the last delete, which then ends", 0, true, true, false},
      {"Esc during the last delete, which is cut after its grace", 0, true, false, true},
      {"Esc once every entry ended", 3, false, false, false},
  };
  for (const auto& row : rows) {
    loopback::Server server({}, [&](const loopback::Request& request) {
      if (request.method == "GET") return Fixed("200 OK", page)(request);
      // Esc is raised while k2's delete awaits its reply. An immediate answer lets that delete end
      // within its grace and the run keep its success; a stall makes the client cut it and the run
      // ends cancelled and failed.
      if (row.esc_in_last && request.target == "/b/k2") {
        client.SetAbortFlag(true);
        if (!row.last_answered) return loopback::kStall;
      }
      return Fixed("204 No Content")(request);
    });
    Use(server);
    reports = Reports();
    reports.abort_at_client = &client;
    reports.abort_at = row.abort_at;
    EXPECT_EQ(DeleteAll(false, ~0ULL), 3u) << row.what;
    client.SetAbortFlag(false);
    EXPECT_EQ(CountMethod(server, "DELETE"), 3u) << row.what;
    EXPECT_EQ(reports.lines.size(), 3u) << row.what;
    EXPECT_EQ(result.internal_error_code, row.cancelled ? kInternalErrorCanceled : 0) << row.what;
    EXPECT_EQ(result.RequestFailure(), row.cancelled) << row.what;
  }
}

// The answer 1 at the second report cancels like Esc, and the 50 ms pauses leave later deletes
// unsent.
TEST_F(ObjectDelete, CallbackAnswerStopsLikeEsc) {
  client.SetQMaxThreads(1);
  loopback::Server server({}, ListThenDelete(NumberedKeys(10), 50));
  Use(server);
  reports.stop_at = 2;
  EXPECT_EQ(DeleteAll(false, ~0ULL), 10u);
  EXPECT_EQ(result.internal_error_code, kInternalErrorCanceled);
  EXPECT_LT(CountMethod(server, "DELETE"), 10u);
}

// Simulation sends no DELETE, yet Esc after the second report still lets all six entries be
// reported while the result says the run was cancelled.
TEST_F(ObjectDelete, EscInSimulationStillReportsEveryEntry) {
  loopback::Server server({}, ListThenDelete(NumberedKeys(6)));
  Use(server);
  reports.abort_at_client = &client;
  reports.abort_at = 2;
  EXPECT_EQ(DeleteAll(true, 0), 6u);
  client.SetAbortFlag(false);
  EXPECT_EQ(reports.lines.size(), 6u);
  EXPECT_EQ(result.internal_error_text, "Delete operation canceled.");
  EXPECT_EQ(CountMethod(server, "DELETE"), 0u);
}

// The eighth argument set to true lists versions: the version and the delete marker of key k are
// each deleted by their own id, in listing order.
TEST_F(ObjectDelete, VersionsAreDeletedByTheirIds) {
  const std::string page =
      "<ListVersionsResult><IsTruncated>false</IsTruncated>"
      "<Version><Key>k</Key><VersionId>v2</VersionId></Version>"
      "<DeleteMarker><Key>k</Key><VersionId>dm</VersionId></DeleteMarker>"
      "</ListVersionsResult>";
  loopback::Server server({Fixed("200 OK", page)}, Fixed("204 No Content"));
  Use(server);
  client.SetQMaxThreads(1);
  EXPECT_EQ(client.DeleteObjectMulti("b", "", "", result, false, false, false, true, "", Report,
                                     &reports, nullptr, 0, nullptr, nullptr),
            2u);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The version listing still uses the slash delimiter, encoded as %2F, and adds the versions
  // flag.
  EXPECT_EQ(requests[0].target, "/b/?prefix=&delimiter=%2F&versions");
  EXPECT_EQ(requests[1].target, "/b/k?versionId=v2");
  EXPECT_EQ(requests[2].target, "/b/k?versionId=dm");
}

// The keys are given, so no listing request goes out; both are reported under bucket "bk" in list
// order.
TEST_F(ObjectDelete, GivenListIsDeletedWithoutListing) {
  loopback::Server server({}, Fixed("204 No Content"));
  Use(server);
  std::list<AWS_S3_Object> objects(2);
  objects.front().Key = "a";
  objects.back().Key = "b";
  EXPECT_EQ(client.DeleteObjectList("bk", objects, result, false, Report, &reports, Confirm, ~0ULL,
                                    nullptr),
            2u);
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"bk/a", "bk/b"}));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(objects.front().result, nullptr);  // no outcome outlives the call
}

namespace {

// Compile always succeeds; Evaluate keeps every key except k1, which it cannot judge and for which
// it sets the error text "bad".
class KeyCondition : public IListingCondition {
 public:
  bool Compile(const std::string&, std::string&) override { return true; }
  bool UsesHeaderVariables() const override { return false; }
  bool UsesAclVariables() const override { return false; }
  Verdict Evaluate(const AWS_S3_Object& object, std::string& error_text) override {
    if (object.Key != "k1") return Verdict::kKeep;
    error_text = "bad";
    return Verdict::kError;
  }
};

std::unique_ptr<IListingCondition> MakeKeyCondition() {
  return std::make_unique<KeyCondition>();
}

}  // namespace

TEST_F(ObjectDelete, EntryThatCannotBeJudgedIsReportedAndNeverDeleted) {
  // The factory is global, so it is put back to null right after the call, before any assertion
  // could end the test early.
  SetListingConditionFactory(MakeKeyCondition);
  loopback::Server server({}, ListThenDelete(NumberedKeys(3)));
  Use(server);
  AWS_Statistics statistics;
  // The unjudged k1 is not among the count of 2.
  EXPECT_EQ(DeleteAll(false, ~0ULL, &statistics, "cond"), 2u);
  SetListingConditionFactory(nullptr);
  EXPECT_EQ(reports.lines,
            (std::vector<std::string>{
                "b/k1 file_err:13 - Error resolving S3 object variables in condition. bad", "b/k0",
                "b/k2"}));
  // k1 is reported first, with number 0, as an error; the deleted entries follow with numbers 1
  // and 2.
  EXPECT_EQ(reports.numbers, (std::vector<uint64_t>{0, 1, 2}));
  for (const auto& request : server.Requests()) EXPECT_NE(request.target, "/b/k1");
  EXPECT_EQ(statistics.Snapshot().errors.size(), 1u);
}
