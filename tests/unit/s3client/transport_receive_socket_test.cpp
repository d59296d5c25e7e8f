#include "s3client/transport_receive_socket.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <curlpp/Options.hpp>
#include <string>

#include "keep_alive_http_server.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/transport_adapters.hpp"
#include "unit/test_support/socket_acknowledgement.hpp"

namespace {

// The port at the far end of a socket; 0 when it is no connected socket.
int PeerPort(int socket) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return 0;
  return ntohs(peer.sin_port);
}

// Two replies read whole on one handle, its options reset in between as the
// client does: the first learns of the connection it opens, the second of
// the connection kept, before anything is sent. The kept connection, set to
// delay its acknowledgements as the system does after a request soon after
// a reply, acknowledges at once again once the reply came.
TEST(TransportReceiveSocket, ARequestKnowsTheConnectionItsReplyArrivesOn) {
  loopback::KeepAliveServer server;
  const std::string endpoint = server.Endpoint();
  const int port = std::stoi(endpoint.substr(endpoint.find(':') + 1));
  curlpp::Easy handle;
  int opened = kNoSocket;
  for (int i = 0; i < 2; ++i) {
    CReplyBodyIO request;
    ASSERT_TRUE(request.ReadsReplyWhole());
    handle.reset();
    handle.setOpt(new curlpp::options::Url("http://" + endpoint + "/bucket?acl"));
    handle.setOpt(new curlpp::options::WriteFunction(WriteDataCB{&request}));
    WatchReceiveSocket(handle, request);
    EXPECT_EQ(request.ReceiveSocket(), opened) << i;
    if (opened != kNoSocket) {
      ASSERT_TRUE(test_support::DelayAcknowledgements(opened));
    }
    handle.perform();
    EXPECT_FALSE(request.Body().empty()) << i;
    opened = request.ReceiveSocket();
    EXPECT_EQ(PeerPort(opened), port) << i;
    EXPECT_EQ(test_support::QuickAcknowledgement(opened), 1) << i;
  }
  EXPECT_EQ(server.Connections(), 1);
}

}  // namespace
