#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_http_server.hpp"

// A small HTTP/1.1 server on 127.0.0.1 (or another loopback address, such
// as 127.0.0.2, for a second endpoint) that keeps connections open: every
// connection gets its own thread and may carry any number of requests, each
// answered "200 OK" with a small ACL document. It counts the connections it
// accepted, so that tests see whether the client reused one. With a limit of
// answers per connection, the request after the last answer is read and the
// connection closed without a reply, as a server does whose idle time-out
// ends a kept connection just as the client sends on it. With a reply
// function instead, each request gets what the function gives it, and an
// empty reply closes the connection without a byte of answer (the request
// read, as when the server breaks off just before replying). A test can wait
// for the client to close a connection after a given reply: it has then read
// that reply whole and is done with it.
namespace loopback {

class KeepAliveServer {
 public:
  explicit KeepAliveServer(int answers_per_connection = 0,
                           const std::string& address = "127.0.0.1");
  explicit KeepAliveServer(Reply answer, const std::string& address = "127.0.0.1");
  ~KeepAliveServer();
  KeepAliveServer(const KeepAliveServer&) = delete;
  KeepAliveServer& operator=(const KeepAliveServer&) = delete;

  std::string Endpoint() const { return address_ + ":" + std::to_string(port_); }
  int Connections() const { return connections_.load(); }
  int Requests() const { return requests_.load(); }
  // Every request read, in the order they came.
  std::vector<Request> Received();
  // For each of them, whether it was the first its connection carried.
  std::vector<bool> FirstOnItsConnection();
  // Waits until a connection whose last answered request `last` picks has
  // been closed; false when `limit` passed first.
  bool WaitForClose(const std::function<bool(const Request&)>& last,
                    std::chrono::milliseconds limit);

 private:
  void Accept();
  void Serve(int connection);

  // The reply to a request; "" closes the connection instead.
  std::string Answer(const Request& request, bool first);

  int answers_per_connection_ = 0;
  std::string address_;
  Reply answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::vector<Request> received_;
  std::vector<bool> first_on_connection_;
  std::vector<Request> closed_after_;  // the last answered request of each closed connection
  std::condition_variable closed_;
  std::vector<std::thread> servers_;
  std::thread acceptor_;
};

}  // namespace loopback
