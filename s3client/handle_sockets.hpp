#pragma once
#include <optional>
#include <vector>

#include "platform/socket_ends.hpp"

// The sockets of one libcurl handle's connections: noted as the library
// opens them and forgotten as it closes them. A descriptor the library closed
// may be handed to another thread's file or connection at once, so only a
// socket noted here, and still open, is ever taken for one of the handle's
// connections.
//
// Each connection keeps the record it was opened with, and the library closes
// the handle's connections when the handle goes: the record must outlive the
// handle, and the handle must keep the same record all its life.
class HandleSockets {
 public:
  HandleSockets() = default;
  HandleSockets(const HandleSockets&) = delete;
  HandleSockets& operator=(const HandleSockets&) = delete;

  // Has the library note here the sockets it opens and closes on the handle
  // (a CURL*); needed again after each reset of the handle's options.
  void Watch(void* curl_handle);

  // The open socket whose ends these are, if any.
  std::optional<int> WithEnds(const platform::SocketEnds& ends) const;
  // The sockets open now, in the order they were opened.
  const std::vector<int>& Open() const { return open_; }

  // What the library's calls note: a socket it made, one it gives up.
  void Opened(int socket);
  void Closed(int socket);

 private:
  std::vector<int> open_;
};
