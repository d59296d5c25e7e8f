/*
 * Checks AcknowledgePromptly: on a connected loopback client that was set to delay
 * acknowledgements it turns quick acknowledgement back on and returns true, and it returns false
 * for a pipe, a datagram socket and -1.
 */
#include "platform/socket_acknowledge.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "unit/test_support/loopback_connection.hpp"
#include "unit/test_support/socket_acknowledgement.hpp"

namespace {

TEST(SocketAcknowledge, ADelayingConnectionAcknowledgesAtOnceAgain) {
  test_support::LoopbackConnection connection;
  ASSERT_GE(connection.server, 0);
  ASSERT_TRUE(test_support::DelayAcknowledgements(connection.client));
  // The helper reads 0 before the call, so the 1 read afterwards can only come from
  // AcknowledgePromptly.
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
