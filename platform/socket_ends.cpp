/*
 * Describes a connected socket by asking the system for both of its addresses and turning each
 * into text plus a port in host byte order. getpeername fails on a socket that is not connected,
 * and that failure is how such a socket yields nothing.
 */
#include "platform/socket_ends.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

namespace {

// The address and port of one end; false for a family other than IPv4/IPv6.
bool ReadEnd(const sockaddr_storage& end, std::string& address, int& port) {
  // INET6_ADDRSTRLEN also fits any IPv4 text, so this one buffer serves both families.
  char text[INET6_ADDRSTRLEN] = "";
  const void* bytes = nullptr;
  if (end.ss_family == AF_INET) {
    // sockaddr_storage is sized and aligned for every family, so it is viewed as the family's own
    // struct only after ss_family has been checked.
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(end);
    bytes = &v4.sin_addr;
    port = ntohs(v4.sin_port);
  } else if (end.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(end);
    bytes = &v6.sin6_addr;
    port = ntohs(v6.sin6_port);
  } else {
    return false;
  }
  if (::inet_ntop(end.ss_family, bytes, text, sizeof text) == nullptr) return false;
  address = text;
  return true;
}

}  // namespace

std::optional<SocketEnds> ConnectedEnds(int socket) {
  sockaddr_storage local{};
  sockaddr_storage peer{};
  socklen_t local_length = sizeof local;
  socklen_t peer_length = sizeof peer;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &local_length) != 0 ||
      ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) {
    return std::nullopt;
  }
  SocketEnds ends;
  // Both ends must be IPv4 or IPv6, so a Unix-domain socket gives nothing here.
  if (!ReadEnd(local, ends.local_address, ends.local_port) ||
      !ReadEnd(peer, ends.peer_address, ends.peer_port)) {
    return std::nullopt;
  }
  return ends;
}

}  // namespace platform
