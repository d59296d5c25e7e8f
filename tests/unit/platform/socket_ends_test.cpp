/*
 * Checks ConnectedEnds, which gives a socket's local and peer address and port. Over IPv4 and IPv6
 * loopback, the client and server sockets of one connection report each other's ends. A listening
 * socket, an unconnected socket, a pipe and -1 give no value.
 */
#include "platform/socket_ends.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "unit/test_support/loopback_connection.hpp"

namespace {

// The two sockets of a connection see the same two ends, swapped, written as
// the HTTP library writes a connection's addresses.
TEST(SocketEnds, AConnectionsSocketsSeeTheSameEnds) {
  const struct {
    int family;
    std::string address;
  } cases[] = {{AF_INET, "127.0.0.1"}, {AF_INET6, "::1"}};
  for (const auto& c : cases) {
    test_support::LoopbackConnection connection(c.family);
    // A machine without IPv6 has no ::1 to connect to.
    if (c.family == AF_INET6 && connection.server < 0) continue;
    ASSERT_GE(connection.server, 0) << c.address;
    const auto client = platform::ConnectedEnds(connection.client);
    const auto server = platform::ConnectedEnds(connection.server);
    ASSERT_TRUE(client.has_value() && server.has_value()) << c.address;
    EXPECT_EQ(client->local_address, c.address);
    EXPECT_EQ(client->peer_address, c.address);
    EXPECT_EQ(client->local_port, server->peer_port) << c.address;
    EXPECT_EQ(client->peer_port, server->local_port) << c.address;
    // On loopback both addresses are the same, so only the ports tell the two ends apart, and they
    // must differ.
    EXPECT_NE(client->local_port, client->peer_port) << c.address;
  }
}

TEST(SocketEnds, NoConnectedSocketHasEnds) {
  test_support::LoopbackConnection connection;
  const int unconnected = ::socket(AF_INET, SOCK_STREAM, 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // A listening socket is bound but has no peer, so it has no ends either.
  EXPECT_FALSE(platform::ConnectedEnds(connection.listener).has_value());
  EXPECT_FALSE(platform::ConnectedEnds(unconnected).has_value());
  EXPECT_FALSE(platform::ConnectedEnds(pipe_ends[0]).has_value());
  EXPECT_FALSE(platform::ConnectedEnds(-1).has_value());
  for (int fd : {unconnected, pipe_ends[0], pipe_ends[1]}) ::close(fd);
}

}  // namespace
