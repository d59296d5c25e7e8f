#pragma once
#include <optional>
#include <string>

namespace platform {

// The two ends of a TCP connection: each a numeric address, written as the
// system writes it (inet_ntop), and a port.
struct SocketEnds {
  std::string local_address;
  int local_port = 0;
  std::string peer_address;
  int peer_port = 0;

  bool operator==(const SocketEnds&) const = default;
};

// The ends of a connected IPv4 or IPv6 socket; nothing when the descriptor
// is no such socket or is not connected (yet).
std::optional<SocketEnds> ConnectedEnds(int socket);

}  // namespace platform
