#include "s3client/transport_receive_socket.hpp"

#include <curl/curl.h>

namespace {

// Called for each connection the transfer opens, before it connects.
int NoteNewSocket(void* request, curl_socket_t socket, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) static_cast<AWS_IO*>(request)->SetReceiveSocket(socket);
  return CURL_SOCKOPT_OK;
}

}  // namespace

void WatchReceiveSocket(curlpp::Easy& handle, AWS_IO& request) {
  // Known between transfers only: during one the library reports none.
  curl_socket_t kept = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(handle.getHandle(), CURLINFO_ACTIVESOCKET, &kept) != CURLE_OK) {
    kept = CURL_SOCKET_BAD;
  }
  request.SetReceiveSocket(kept == CURL_SOCKET_BAD ? kNoSocket : static_cast<int>(kept));
  curl_easy_setopt(handle.getHandle(), CURLOPT_SOCKOPTFUNCTION, NoteNewSocket);
  curl_easy_setopt(handle.getHandle(), CURLOPT_SOCKOPTDATA, &request);
}
