/*
 * A loopback HTTP server for tests that keeps connections open across requests. One thread accepts
 * connections and starts a thread per connection, which reads and answers requests until the
 * per-connection limit is reached, a read fails, or an answer comes back empty. Each answered
 * request is recorded with whether it came first on its connection, and each closed connection
 * records the last request it answered, which WaitForClose waits on. mutex_ guards these lists and
 * the thread list; the destructor sets stop_, joins every thread and only then closes the
 * listener.
 */
#include "keep_alive_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback_http_server.hpp"

namespace loopback {

// Delegates with a limit of 0, which Serve takes as no limit per connection; answer_ then replaces
// the built-in reply.
KeepAliveServer::KeepAliveServer(Reply answer, const std::string& address)
    : KeepAliveServer(0, address) {
  answer_ = std::move(answer);
}

KeepAliveServer::KeepAliveServer(int answers_per_connection, const std::string& address)
    : answers_per_connection_(answers_per_connection), address_(address) {
  // bound is zeroed, so its port is 0 and the system picks a free one; getsockname reads that port
  // back.
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  inet_pton(AF_INET, address_.c_str(), &bound.sin_addr);
  bind(listener_, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
  listen(listener_, 64);
  socklen_t size = sizeof bound;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
  port_ = ntohs(bound.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

KeepAliveServer::~KeepAliveServer() {
  stop_ = true;
  acceptor_.join();
  for (std::thread& server : servers_) server.join();
  close(listener_);
}

void KeepAliveServer::Accept() {
  while (!stop_.load()) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms poll timeout makes the loop recheck stop_ that often; a blocking accept alone
    // would keep the destructor's join waiting.
    if (poll(&p, 1, 50) <= 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    ++connections_;
    std::lock_guard<std::mutex> lock(mutex_);
    // servers_ is changed under mutex_, the same lock that guards the recorded lists.
    servers_.emplace_back([this, connection] { Serve(connection); });
  }
}

namespace {

// What the tests ask for is an ACL (the first bucket sub-resource); any
// other request takes it as a body it does not read.
constexpr char kAnswer[] = "<AccessControlPolicy/>";

}  // namespace

std::vector<Request> KeepAliveServer::Received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<bool> KeepAliveServer::FirstOnItsConnection() {
  std::lock_guard<std::mutex> lock(mutex_);
  return first_on_connection_;
}

// The request is recorded under the lock before the reply is built, so Received shows it even
// while answer_ runs; first is true only for the first answer on a connection.
std::string KeepAliveServer::Answer(const Request& request, bool first) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(request);
    first_on_connection_.push_back(first);
  }
  if (answer_) return answer_(request);
  // sizeof less one drops the terminating NUL: Content-Length is 22.
  return std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + std::to_string(sizeof kAnswer - 1) +
         "\r\n\r\n" + kAnswer;
}

bool KeepAliveServer::WaitForClose(const std::function<bool(const Request&)>& last,
                                   std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Checks every close recorded so far, so a close that happened before the call still counts;
  // returns false if none matches within limit.
  return closed_.wait_for(lock, limit, [&] {
    for (const Request& request : closed_after_) {
      if (last(request)) return true;
    }
    return false;
  });
}

void KeepAliveServer::Serve(int connection) {
  Request request;
  Request answered_last;
  for (int answered = 0;; ++answered) {
    // With a limit of 2, requests 0 and 1 are answered; at answered 2, last is true, so the next
    // request is still read but the loop ends without answering it.
    const bool last = answers_per_connection_ != 0 && answered == answers_per_connection_;
    if (!ReadRequest(connection, request, stop_, !last) || last) break;
    ++requests_;
    const std::string reply = Answer(request, answered == 0);
    // An empty reply from answer_ ends the connection without writing anything.
    if (reply.empty()) break;
    WriteAll(connection, reply);
    answered_last = request;
    // A fresh Request, so the next read starts empty.
    request = Request();
  }
  close(connection);
  std::lock_guard<std::mutex> lock(mutex_);
  // A connection closed before any answer records an empty Request.
  closed_after_.push_back(answered_last);
  closed_.notify_all();
}

}  // namespace loopback
