#include "platform/socket_close.hpp"

#include <unistd.h>

namespace platform {

bool CloseSocket(int socket) {
  // Linux frees the descriptor even when close reports an interruption, so
  // it is never tried again: the number may already be someone else's.
  return ::close(socket) == 0;
}

}  // namespace platform
