/*
 * Wraps a non-blocking pipe. Wake writes one byte to the write end, and IsWoken polls the read end
 * without waiting; no method ever reads the byte back.
 */
#include "platform/wake_pipe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

WakePipe::WakePipe() {
  int fds[2];
  // On failure both ends stay -1, so Wake does nothing and IsWoken returns false.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_fd_ = fds[0];
  write_fd_ = fds[1];
}

WakePipe::~WakePipe() {
  if (read_fd_ >= 0) close(read_fd_);
  if (write_fd_ >= 0) close(write_fd_);
}

void WakePipe::Wake() {
  if (write_fd_ < 0) return;
  const char byte = 1;
  // A full pipe is already readable: the waiter wakes all the same.
  while (write(write_fd_, &byte, 1) < 0 && errno == EINTR) {
  }
}

bool WakePipe::IsWoken() const {
  if (read_fd_ < 0) return false;
  struct pollfd pfd {
    read_fd_, POLLIN, 0
  };
  return poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLIN) != 0;
}

}  // namespace platform
