#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "keep_alive_http_server.hpp"
#include "loopback_client.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/result_data.hpp"
#include "s3client/transport_io.hpp"

namespace {

// A client pointed at a server that keeps connections open; requests go
// without a holder, as the commands of the command loop send them.
struct KeptConnection : ::testing::Test {
  loopback::KeepAliveServer server;
  AWS client{"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "test"};

  void SetUp() override { PointAtLoopback(client, server.Endpoint()); }
  bool Request() {
    AWS_RESULT_DATA result;
    client.GetBucketSubresource("kept-bucket", 0, result);
    return result.RequestSuccess();
  }
};

TEST_F(KeptConnection, RequestsWithoutAHolderShareOneConnection) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Request()) << i;
  EXPECT_EQ(server.Requests(), 5);
  EXPECT_EQ(server.Connections(), 1);
}

TEST_F(KeptConnection, UnchangedSettingsKeepTheConnection) {
  ASSERT_TRUE(Request());
  client.SetEndPoint(server.Endpoint());
  client.SetProtocol("http://");
  client.SetProxyServer("direct");
  client.SetCertificateFile("");
  client.SetDisableCertValidation(false);
  client.SetAbortFlag(false);
  ASSERT_TRUE(Request());
  EXPECT_EQ(server.Connections(), 1);
}

// The server and the address stay the same, so the HTTP library would reuse
// the connection: a second one shows that the handle was made afresh.
TEST_F(KeptConnection, ChangedSettingsStartAFreshConnection) {
  const struct {
    const char* change;
    std::function<void(AWS&)> apply;
  } cases[] = {
      {"proxy", [](AWS& c) { c.SetProxyServer(""); }},
      {"certificate file", [](AWS& c) { c.SetCertificateFile("/nonexistent/ca.pem"); }},
      {"certificate checks", [](AWS& c) { c.SetDisableCertValidation(true); }},
      {"abort raised and cleared",
       [](AWS& c) {
         c.SetAbortFlag(true);
         c.SetAbortFlag(false);
       }},
      {"connections closed", [](AWS& c) { c.CloseConnections(); }},
  };
  for (const auto& c : cases) {
    loopback::KeepAliveServer fresh;
    client.SetProxyServer("direct");
    client.SetCertificateFile("");
    client.SetDisableCertValidation(false);
    client.SetEndPoint(fresh.Endpoint());
    ASSERT_TRUE(Request()) << c.change;
    c.apply(client);
    ASSERT_TRUE(Request()) << c.change;
    EXPECT_EQ(fresh.Connections(), 2) << c.change;
  }
}

// The server ends the kept connection as the next request arrives: the
// request is sent again on a new connection, its body from the start, with
// no retry of the client's own, and the send it lost counts as one whose
// outcome is untold (the server read it). A request that asks for a
// connection of its own never goes on the kept one: nothing is sent again.
TEST(KeptConnectionClosedByServer, RequestWithABodyIsSentAgainOnANewConnection) {
  for (const bool fresh : {false, true}) {
    loopback::KeepAliveServer server(1);
    AWS client("AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "test");
    PointAtLoopback(client, server.Endpoint());
    client.SetRetry(0, 0, nullptr);
    for (int i = 0; i < 2; ++i) {
      AWS_IO request;
      request.fresh_connection = fresh;
      client.CreateBucket("kept-bucket", "eu-west-1", request);
      EXPECT_TRUE(request.RequestSuccess())
          << fresh << i << " " << request.result_data.GetErrorText();
      const bool sent_again = i == 1 && !fresh;
      EXPECT_EQ(request.send_attempts, sent_again ? 2u : 1u) << fresh << i;
      EXPECT_EQ(request.unsettled_sends, sent_again ? 1u : 0u) << fresh << i;
    }
    EXPECT_EQ(server.Requests(), 2) << fresh;
    EXPECT_EQ(server.Connections(), 2) << fresh;
  }
}

TEST_F(KeptConnection, OtherThreadsNeverUseTheKeptHandle) {
  ASSERT_TRUE(Request());
  bool other_ok = false;
  std::thread other([&] { other_ok = Request(); });
  other.join();
  ASSERT_TRUE(Request());
  EXPECT_TRUE(other_ok);
  EXPECT_EQ(server.Requests(), 3);
  // The other thread's own handle closed with its request; the kept one stayed.
  EXPECT_EQ(server.Connections(), 2);
}

TEST_F(KeptConnection, AHolderKeepsItsOwnConnection) {
  HttpHandle holder;
  for (int i = 0; i < 3; ++i) {
    AWS_RESULT_DATA result;
    client.GetBucketSubresource("kept-bucket", 0, result, &holder);
    ASSERT_TRUE(result.RequestSuccess()) << i;
  }
  ASSERT_TRUE(Request());
  EXPECT_EQ(server.Connections(), 2);
}

}  // namespace
