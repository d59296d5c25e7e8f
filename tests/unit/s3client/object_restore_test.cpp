/*
 * Tests single and multi-object restore against a loopback server that answers from a script of
 * replies and records each request it gets. The single case checks the POST target, the XML body
 * with its tier escaped as text, and the digest header, which depends on the signing. The multi
 * cases take their keys from a first listing reply, restore each entry, and report every outcome
 * through a callback. Further cases cover a refused confirmation and an Esc set through the
 * client's abort flag. The flag belongs to the shared fixture client, so the helper clears it
 * after each run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "loopback_client.hpp"
#include "s3client/body_digest.hpp"

namespace {

using loopback::Fixed;

// Records one line per report, "key index/total error-text", in the vector passed as data; it
// returns 0 on every call.
int Collect(const AWS_S3_Object* entry, const AWS_S3_Bucket&, const AWS_RESULT_DATA* result,
            uint64_t index, uint64_t total, void* data) {
  auto& lines = *static_cast<std::vector<std::string>*>(data);
  lines.push_back(entry->Key + " " + std::to_string(index) + "/" + std::to_string(total) + " " +
                  result->GetErrorText());
  return 0;
}

using ObjectRestore = LoopbackClient;

}  // namespace

TEST_F(ObjectRestore, RequestBodyAndDigestHeaders) {
  const struct {
    bool v4;
    const char* tier;
    const char* version;
    const char* target;
    const char* body;
  } cases[] = {
      {false, "", "", "/b/k?restore", "<RestoreRequest><Days>7</Days></RestoreRequest>"},
      {true, "Expedited", "V", "/b/k?restore&versionId=V",
       "<RestoreRequest><Days>7</Days><GlacierJobParameters><Tier>Expedited</Tier>"
       "</GlacierJobParameters></RestoreRequest>"},
      // A tier is text: its markup cannot add elements to the request.
      {true, "Bulk</Tier><Days>99</Days><Tier>&", "", "/b/k?restore",
       "<RestoreRequest><Days>7</Days><GlacierJobParameters><Tier>Bulk&lt;/Tier&gt;&lt;Days&gt;"
       "99&lt;/Days&gt;&lt;Tier&gt;&amp;</Tier></GlacierJobParameters></RestoreRequest>"},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("202 Accepted")});
    Use(server);
    // An empty region and "us-east-1" select the two signings this test checks: with V4 the body's
    // SHA-256 goes in x-amz-content-sha256, otherwise its MD5 goes in content-md5.
    client.SetRegion(c.v4 ? "us-east-1" : "");
    AWS_RESULT_DATA result;
    client.RestoreObject("b", "k", c.version, false, 7, c.tier, result);
    EXPECT_EQ(result.status_code, 202);
    const loopback::Request request = server.Requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.headers.at("content-type"), "text/plain");
    if (c.v4) {
      EXPECT_EQ(request.headers.at("x-amz-content-sha256"), Sha256OfText(c.body));
      EXPECT_EQ(request.headers.count("content-md5"), 0u);
    } else {
      EXPECT_EQ(request.headers.at("content-md5"), Base64MD5(c.body));
      EXPECT_EQ(request.headers.count("x-amz-content-sha256"), 0u);
    }
  }
}

TEST_F(ObjectRestore, ListingRestoredInOrderWithFailuresPerEntry) {
  const std::string page =
      "<ListVersionsResult><IsTruncated>false</IsTruncated>"
      "<Version><Key>a</Key><VersionId>v1</VersionId></Version>"
      "<DeleteMarker><Key>b</Key><VersionId>dm</VersionId></DeleteMarker>"
      "<Version><Key>c</Key><VersionId>v3</VersionId></Version>"
      "<Version><Key>d</Key><VersionId>v4</VersionId></Version>"
      "</ListVersionsResult>";
  // The first reply answers the version listing. The function answers every later request and
  // fails only version v3 of c, so one entry's failure gets its own report while a and d still go
  // out.
  loopback::Server server({Fixed("200 OK", page)}, [](const loopback::Request& request) {
    if (request.target == "/b/c?restore&versionId=v3") {
      return Fixed("501 Not Implemented", "<Error><Code>NotImplemented</Code></Error>")(request);
    }
    return Fixed("202 Accepted")(request);
  });
  Use(server);
  std::vector<std::string> lines;
  AWS_RESULT_DATA result;
  // Returns 3: a, c and d count, and the delete marker b does not. Four requests reach the server:
  // the listing and three restores, in listing order.
  EXPECT_EQ(client.RestoreObjectMulti("b", "", "", result, 3, "", true, false, false, true, "",
                                      Collect, &lines, nullptr, 0),
            3u);
  // The delete marker has nothing to restore: it is neither sent nor counted.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"a 1/3 202 - 202 Accepted", "c 2/3 501 - NotImplemented - ",
                                      "d 3/3 202 - 202 Accepted"}));
  EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(ObjectRestore, RefusedConfirmationSendsNothing) {
  loopback::Server server({Fixed("200 OK", ListPage({"a", "b"}))});
  Use(server);
  AWS_RESULT_DATA result;
  // The confirmation callback answers 1, which ends the run before any restore: 0 entries, the
  // cancel text, and the listing as the only request.
  EXPECT_EQ(client.RestoreObjectMulti(
                "b", "", "", result, 1, "", false, false, false, false, "", nullptr, nullptr,
                [](uint64_t) { return 1; }, 1),
            0u);
  EXPECT_EQ(result.internal_error_text, "Restore operation canceled.");
  EXPECT_EQ(server.Requests().size(), 1u);
}

namespace {

// Restores every key the server lists, Esc pressed at the third report; the
// number of reports in `reports`.
AWS_RESULT_DATA RestoreWithEscAtThirdReport(AWS& client, uint64_t listed, int& reports) {
  // Gives the report callback the client, so it can set the abort flag, and counts the reports.
  struct Esc {
    AWS* client;
    int reports = 0;
  } esc{&client};
  AWS_RESULT_DATA result;
  EXPECT_EQ(client.RestoreObjectMulti(
                "b", "", "", result, 1, "", false, false, false, false, "",
                [](const AWS_S3_Object*, const AWS_S3_Bucket&, const AWS_RESULT_DATA*, uint64_t,
                   uint64_t, void* data) {
                  auto& esc = *static_cast<Esc*>(data);
                  if (++esc.reports == 3) esc.client->SetAbortFlag(true);
                  return 0;
                },
                &esc, nullptr, 0),
            listed);
  // Clears the flag so that later runs on the same fixture client are not cancelled.
  client.SetAbortFlag(false);
  reports = esc.reports;
  return result;
}

}  // namespace

TEST_F(ObjectRestore, EscAfterTheThirdReportCancels) {
  // One thread and a 50 ms delay per restore keep few restores in flight when the flag is set at
  // the third report. So fewer than 13 requests (listing plus 12) are sent, and each restore sent
  // is reported exactly once.
  client.SetQMaxThreads(1);
  std::vector<std::string> keys;
  for (int i = 0; i < 12; ++i) keys.push_back("k" + std::to_string(i));
  loopback::Server server({Fixed("200 OK", ListPage(keys))}, [](const loopback::Request& request) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Fixed("202 Accepted")(request);
  });
  Use(server);
  int reports = 0;
  const AWS_RESULT_DATA result = RestoreWithEscAtThirdReport(client, 12, reports);
  EXPECT_EQ(result.internal_error_code, kInternalErrorCanceled);
  EXPECT_EQ(result.internal_error_text, "Restore operation canceled.");
  EXPECT_LT(server.Requests().size(), 13u);
  EXPECT_EQ(static_cast<size_t>(reports), server.Requests().size() - 1);
}

// An Esc that comes once every entry was restored leaves the run's own
// outcome: nothing was left untried.
TEST_F(ObjectRestore, EscOnceEveryEntryEndedKeepsTheOutcome) {
  // With three keys, the third report is the last one, so the flag is set only after every entry
  // has ended. The result keeps status 202 and no internal error.
  client.SetQMaxThreads(2);
  loopback::Server server({Fixed("200 OK", ListPage({"k0", "k1", "k2"}))}, Fixed("202 Accepted"));
  Use(server);
  int reports = 0;
  const AWS_RESULT_DATA result = RestoreWithEscAtThirdReport(client, 3, reports);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(result.internal_error_code, 0);
  EXPECT_EQ(result.status_code, 202);
}
