#include "s3client/transport_receive_socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "keep_alive_http_server.hpp"
#include "loopback_client.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/reply_body_io.hpp"
#include "unit/test_support/socket_acknowledgement.hpp"

namespace {

// The far end of a socket as "IP:port"; "" when it is no connected socket.
std::string PeerEndpoint(int socket) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return "";
  char address[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
  return std::string(address) + ":" + std::to_string(ntohs(peer.sin_port));
}

// This process's socket whose far end is the endpoint: the client's end of
// its connection to that server; -1 when it has none.
int SocketTo(const std::string& endpoint) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int descriptor = std::stoi(entry.path().filename().string());
    if (PeerEndpoint(descriptor) == endpoint) return descriptor;
  }
  return -1;
}

// Connects a socket to the endpoint ("127.0.0.1:port").
bool ConnectTo(int socket, const std::string& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port =
      htons(static_cast<uint16_t>(std::stoi(endpoint.substr(endpoint.find(':') + 1))));
  ::inet_pton(AF_INET, endpoint.substr(0, endpoint.find(':')).c_str(), &address.sin_addr);
  return ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// A client that sends requests read whole on one handle of its own, to
// whichever server it is pointed at.
struct HandleOfOwn {
  AWS client{"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "test"};
  HttpHandle holder;

  // The request's socket as it knew it; kNoSocket for a failed request.
  int Ask(const loopback::KeepAliveServer& server) {
    PointAtLoopback(client, server.Endpoint());
    CReplyBodyIO request;
    client.Send(client.GetBucketURL("bucket") + "?acl", "bucket/?acl", "GET", request, &holder);
    return request.RequestSuccess() && !request.Body().empty() ? request.ReceiveSocket()
                                                               : kNoSocket;
  }
};

// Two replies on one handle: the first on the connection it opens, the
// second on the connection kept, which, set to delay its acknowledgements as
// the system does after a request soon after a reply, acknowledges at once
// again once the reply came.
TEST(TransportReceiveSocket, ARequestKnowsTheConnectionItsReplyArrivesOn) {
  loopback::KeepAliveServer server;
  HandleOfOwn own;
  const int opened = own.Ask(server);
  EXPECT_EQ(opened, SocketTo(server.Endpoint()));
  ASSERT_TRUE(test_support::DelayAcknowledgements(opened));
  EXPECT_EQ(own.Ask(server), opened);
  EXPECT_EQ(test_support::QuickAcknowledgement(opened), 1);
  EXPECT_EQ(server.Connections(), 1);
}

// One handle holding connections to two endpoints, as a thread's handle does
// that sends to buckets on two hosts: each reply is acknowledged on the
// connection it arrives on and never on the other, whichever of them the
// handle used last.
TEST(TransportReceiveSocket, OnlyTheConnectionTheReplyArrivesOnIsAcknowledged) {
  loopback::KeepAliveServer first(0, "127.0.0.1");
  loopback::KeepAliveServer second(0, "127.0.0.2");
  HandleOfOwn own;
  ASSERT_NE(own.Ask(first), kNoSocket);
  ASSERT_NE(own.Ask(second), kNoSocket);
  const int to_first = SocketTo(first.Endpoint());
  const int to_second = SocketTo(second.Endpoint());
  ASSERT_GE(to_first, 0);
  ASSERT_GE(to_second, 0);
  const struct {
    const loopback::KeepAliveServer& server;
    int used;
    int other;
  } rounds[] = {{first, to_first, to_second}, {second, to_second, to_first}};
  for (const auto& round : rounds) {
    const std::string name = round.server.Endpoint();
    ASSERT_TRUE(test_support::DelayAcknowledgements(to_first));
    ASSERT_TRUE(test_support::DelayAcknowledgements(to_second));
    EXPECT_EQ(own.Ask(round.server), round.used) << name;
    EXPECT_EQ(test_support::QuickAcknowledgement(round.other), 0) << name;
    EXPECT_EQ(test_support::QuickAcknowledgement(round.used), 1) << name;
  }
  EXPECT_EQ(first.Connections(), 1);
  EXPECT_EQ(second.Connections(), 1);
}

// The server closes the kept connection after its second reply, and the
// socket's number is then made to hold another connection to the same
// server, as another thread may get it: the number is forgotten with the
// close, and the next request's new connection is the one acknowledged.
TEST(TransportReceiveSocket, AClosedSocketIsForgotten) {
  std::atomic<int> replies = 0;
  loopback::KeepAliveServer server([&](const loopback::Request&) {
    const std::string close = ++replies == 2 ? "Connection: close\r\n" : "";
    return "HTTP/1.1 200 OK\r\n" + close + "Content-Length: 22\r\n\r\n<AccessControlPolicy/>";
  });
  HandleOfOwn own;
  const int closed = own.Ask(server);
  ASSERT_NE(closed, kNoSocket);
  ASSERT_EQ(own.Ask(server), closed);
  EXPECT_TRUE(own.holder->sockets.Open().empty());

  // The number is free: it is taken for a socket of the test's own before
  // that connects, as the server takes a number when it accepts.
  ASSERT_EQ(::fcntl(closed, F_GETFD), -1);
  const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  if (taken != closed) {
    ASSERT_EQ(::dup2(taken, closed), closed);
    ::close(taken);
  }
  ASSERT_TRUE(ConnectTo(closed, server.Endpoint()));
  ASSERT_TRUE(test_support::DelayAcknowledgements(closed));

  const int opened = own.Ask(server);
  ASSERT_NE(opened, kNoSocket);
  EXPECT_NE(opened, closed);
  EXPECT_EQ(own.holder->sockets.Open(), std::vector<int>{opened});
  EXPECT_EQ(test_support::QuickAcknowledgement(closed), 0);
  EXPECT_EQ(test_support::QuickAcknowledgement(opened), 1);
  ::close(closed);
}

}  // namespace
