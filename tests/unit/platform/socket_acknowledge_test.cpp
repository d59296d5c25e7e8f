#include "platform/socket_acknowledge.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "unit/test_support/socket_acknowledgement.hpp"

namespace {

// A connected pair of TCP sockets on loopback; descriptors closed at the end.
struct LoopbackConnection {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  int server = -1;

  LoopbackConnection() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* any = reinterpret_cast<sockaddr*>(&address);
    if (::bind(listener, any, length) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, any, &length) != 0 || ::connect(client, any, length) != 0) {
      return;
    }
    server = ::accept(listener, nullptr, nullptr);
  }
  ~LoopbackConnection() {
    for (int fd : {listener, client, server}) {
      if (fd >= 0) ::close(fd);
    }
  }
};

TEST(SocketAcknowledge, ADelayingConnectionAcknowledgesAtOnceAgain) {
  LoopbackConnection connection;
  ASSERT_GE(connection.server, 0);
  ASSERT_TRUE(test_support::DelayAcknowledgements(connection.client));
  ASSERT_EQ(test_support::QuickAcknowledgement(connection.client), 0);
  EXPECT_TRUE(platform::AcknowledgePromptly(connection.client));
  EXPECT_EQ(test_support::QuickAcknowledgement(connection.client), 1);
}

TEST(SocketAcknowledge, NoTcpSocketIsRefused) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const int datagram = ::socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_FALSE(platform::AcknowledgePromptly(pipe_ends[0]));
  EXPECT_FALSE(platform::AcknowledgePromptly(datagram));
  EXPECT_FALSE(platform::AcknowledgePromptly(-1));
  for (int fd : {pipe_ends[0], pipe_ends[1], datagram}) ::close(fd);
}

}  // namespace
