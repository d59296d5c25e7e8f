#include <gtest/gtest.h>

#include <algorithm>

#include "loopback_client.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"

// A requester lookup (GET /) that keeps failing costs its retry cycle once a
// command: the later lookups of the same command send one request each, in
// case the service answers now; the next command, or other credentials,
// get the whole cycle again.

namespace {

using RequesterLookup = LoopbackClient;

constexpr uint32_t kRetries = 2;

std::size_t BucketListsSent(loopback::Server& server) {
  const std::vector<loopback::Request> requests = server.Requests();
  return static_cast<std::size_t>(
      std::count_if(requests.begin(), requests.end(), [](const loopback::Request& request) {
        return request.method == "GET" && request.target == "/";
      }));
}

}  // namespace

TEST_F(RequesterLookup, AFailingLookupHasItsRetriesOnceACommand) {
  const struct {
    const char* what;
    loopback::Reply list;
  } rows[] = {
      {"failed on the service's side", loopback::Fixed("500 Internal Server Error")},
      {"cut short", loopback::Cut(acl_put_back::BucketList(), 60)},
  };
  for (const auto& row : rows) {
    loopback::Server server({}, row.list);
    Use(server);
    client.SetRetry(kRetries, 0, nullptr);
    client.SetAuth("AKID", "SECRET", "");
    const auto look_up = [this] { return client.Requester(nullptr, 0); };
    EXPECT_FALSE(look_up()) << row.what;
    EXPECT_EQ(BucketListsSent(server), 1 + kRetries) << row.what;
    EXPECT_FALSE(look_up()) << row.what;
    EXPECT_FALSE(look_up()) << row.what;
    EXPECT_EQ(BucketListsSent(server), 3 + kRetries) << row.what;
    client.StartCommand();
    EXPECT_FALSE(look_up()) << row.what;
    EXPECT_EQ(BucketListsSent(server), 4 + 2 * kRetries) << row.what;
    EXPECT_FALSE(look_up()) << row.what;
    EXPECT_EQ(BucketListsSent(server), 5 + 2 * kRetries) << row.what;
    // Other credentials are another account, whose lookup has not failed.
    client.SetAuth("AKID2", "SECRET2", "");
    EXPECT_FALSE(look_up()) << row.what;
    EXPECT_EQ(BucketListsSent(server), 6 + 3 * kRetries) << row.what;
  }
}

// A later lookup's one try may fail too; the one after it that is answered
// learns the requester, who is then known for the rest of the session.
TEST_F(RequesterLookup, ALaterTryThatIsAnsweredLearnsTheRequester) {
  std::vector<loopback::Reply> script(2 + kRetries, loopback::Fixed("503 Slow Down"));
  script.push_back(acl_put_back::BucketList());
  loopback::Server server(script, loopback::Fixed("500 Script Ended"));
  Use(server);
  client.SetRetry(kRetries, 0, nullptr);
  EXPECT_FALSE(client.Requester(nullptr, 0));
  EXPECT_FALSE(client.Requester(nullptr, 0));
  const std::optional<AclOwner> learned = client.Requester(nullptr, 0);
  ASSERT_TRUE(learned);
  EXPECT_EQ(learned->id, "w");
  client.StartCommand();
  EXPECT_TRUE(client.Requester(nullptr, 0));
  EXPECT_EQ(BucketListsSent(server), 3 + kRetries);
}

// A throttled list (429, 408) is retried within the lookup, as a 503 is:
// the requester is learnt by the same call.
TEST_F(RequesterLookup, AThrottledListIsRetriedWithinTheLookup) {
  for (const char* status : {"429 Too Many Requests", "408 Request Timeout"}) {
    loopback::Server server({loopback::Fixed(status), acl_put_back::BucketList()},
                            loopback::Fixed("500 Script Ended"));
    Use(server);
    client.SetRetry(kRetries, 0, nullptr);
    client.SetAuth("AKID", "SECRET", "");
    const std::optional<AclOwner> learned = client.Requester(nullptr, 0);
    ASSERT_TRUE(learned) << status;
    EXPECT_EQ(learned->id, "w") << status;
    EXPECT_EQ(BucketListsSent(server), 2u) << status;
  }
}
