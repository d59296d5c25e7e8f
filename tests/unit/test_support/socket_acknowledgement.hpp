#pragma once
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace test_support {

// Whether the system acknowledges at once on a TCP socket (1) or delays
// (0); -1 when it is no TCP socket.
inline int QuickAcknowledgement(int socket) {
  int value = -1;
  socklen_t length = sizeof value;
  if (::getsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &value, &length) != 0) return -1;
  return value;
}

// Makes a TCP socket delay its acknowledgements, as the system does after a
// request sent soon after a reply came in; false when it cannot.
inline bool DelayAcknowledgements(int socket) {
  const int off = 0;
  return ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off) == 0;
}

}  // namespace test_support
