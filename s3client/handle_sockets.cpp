#include "s3client/handle_sockets.hpp"

#include <curl/curl.h>

#include <algorithm>

#include "platform/socket_close.hpp"

namespace {

// Called for each socket the library makes, right after it made it.
int NoteOpenedSocket(void* record, curl_socket_t socket, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) static_cast<HandleSockets*>(record)->Opened(socket);
  return CURL_SOCKOPT_OK;
}

// Called instead of close for each socket the library gives up: a
// connection's, or a connection attempt's that lost the race to another.
int CloseNotedSocket(void* record, curl_socket_t socket) {
  static_cast<HandleSockets*>(record)->Closed(socket);
  return platform::CloseSocket(socket) ? 0 : 1;
}

}  // namespace

void HandleSockets::Watch(void* curl_handle) {
  curl_easy_setopt(curl_handle, CURLOPT_SOCKOPTFUNCTION, NoteOpenedSocket);
  curl_easy_setopt(curl_handle, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(curl_handle, CURLOPT_CLOSESOCKETFUNCTION, CloseNotedSocket);
  curl_easy_setopt(curl_handle, CURLOPT_CLOSESOCKETDATA, this);
}

void HandleSockets::Opened(int socket) {
  if (std::find(open_.begin(), open_.end(), socket) == open_.end()) open_.push_back(socket);
}

void HandleSockets::Closed(int socket) {
  std::erase(open_, socket);
}

std::optional<int> HandleSockets::WithEnds(const platform::SocketEnds& ends) const {
  for (const int socket : open_) {
    if (platform::ConnectedEnds(socket) == ends) return socket;
  }
  return std::nullopt;
}
