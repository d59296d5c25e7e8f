/*
 * Sets the TCP_QUICKACK option on the socket, and setsockopt's own result decides the return
 * value.
 */
#include "platform/socket_acknowledge.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform {

bool AcknowledgePromptly(int socket) {
  const int on = 1;
  return ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on) == 0;
}

}  // namespace platform
