#include "loopback_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace loopback {

namespace {

// Appends at most one recv's worth (4096 bytes) per call. It polls in 50 ms steps so that a raised
// stop ends the wait, and returns false on a poll error, on a recv error, on a peer close (recv
// returning 0) or on stop.
bool ReadSome(int fd, std::string& buffer, const std::atomic<bool>& stop) {
  char chunk[4096];
  while (!stop.load()) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, 50);
    if (ready < 0) return false;
    if (ready == 0) continue;
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
    return true;
  }
  return false;
}

}  // namespace

bool ReadRequest(int fd, Request& request, const std::atomic<bool>& stop, bool allow_continue) {
  std::string data;
  size_t header_end;
  // Reads until the blank line that ends the head; any bytes already read past it stay in data and
  // become the start of the body.
  while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (!ReadSome(fd, data, stop)) return false;
  }
  const std::string head = data.substr(0, header_end);
  size_t line_end = head.find("\r\n");
  const std::string first = head.substr(0, line_end);
  // The method is the text before the first blank of the request line, and the target is the text
  // between the first and second blanks.
  const size_t blank1 = first.find(' ');
  const size_t blank2 = first.find(' ', blank1 + 1);
  request.method = first.substr(0, blank1);
  request.target = first.substr(blank1 + 1, blank2 - blank1 - 1);
  // Each pass takes the line after the previous CRLF. The last header line has no CRLF inside
  // head, so find returns npos and the loop ends after that line. A repeated name keeps its last
  // value in headers, while header_lines keeps every occurrence.
  while (line_end != std::string::npos && line_end < head.size()) {
    const size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    const std::string line =
        head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    request.header_lines.push_back(line);
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string value = line.substr(colon + 1);
    // Only leading spaces are removed, so "Content-Length:  12" gives "12"; trailing characters
    // stay.
    value.erase(0, value.find_first_not_of(' '));
    request.headers[name] = value;
  }
  request.body = data.substr(header_end + 4);
  const auto length = request.headers.find("content-length");
  // A missing Content-Length means no body is awaited; strtoul reads only the leading digits.
  const size_t wanted =
      length == request.headers.end() ? 0 : std::strtoul(length->second.c_str(), nullptr, 10);
  // A client that waits for leave to send its body gets it at once.
  const auto expect = request.headers.find("expect");
  // The interim reply goes out only while body bytes are still missing. With allow_continue false
  // the server stays silent, and the client must send the body on its own.
  if (allow_continue && expect != request.headers.end() && expect->second == "100-continue" &&
      request.body.size() < wanted) {
    WriteAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
  }
  // Reads until at least Content-Length bytes are present; any extra bytes stay in the body.
  while (request.body.size() < wanted) {
    if (!ReadSome(fd, request.body, stop)) return false;
  }
  return true;
}

void WriteAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL stops a client that closed early from raising SIGPIPE in the test process. A
    // failed or zero-byte send drops the rest of the text without reporting it.
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

namespace {

// Waits until the client gives up on a request that is never answered.
void WaitForClientToLeave(int fd, const std::atomic<bool>& stop) {
  // Whatever the client still sends is discarded; the function returns once the client closes or
  // stop is raised.
  std::string ignored;
  while (ReadSome(fd, ignored, stop)) ignored.clear();
}

}  // namespace

Reply Fixed(const std::string& status, const std::string& body, const std::string& extra_headers) {
  return [=](const Request&) {
    // Content-Length is always the body's size, and Connection: close is always sent.
    // extra_headers goes just before the blank line, so each of its lines must end with its own
    // CRLF.
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra_headers + "\r\n" + body;
  };
}

Reply Cut(Reply whole, size_t bytes) {
  // The cut counts bytes of the whole reply, head included, so a small count can stop inside the
  // status line.
  return [=](const Request& request) { return whole(request).substr(0, bytes); };
}

Reply CutAfter(Reply whole, const std::string& text) {
  return [=](const Request& request) {
    const std::string reply = whole(request);
    const size_t at = reply.find(text);
    // If text does not occur, the whole reply is sent uncut.
    return at == std::string::npos ? reply : reply.substr(0, at + text.size());
  };
}

Reply Chunked(const std::string& status, const std::vector<std::string>& chunks) {
  return [=](const Request&) {
    std::string reply =
        "HTTP/1.1 " + status + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (const std::string& chunk : chunks) {
      char size[20];
      // Sizes are written in lower-case hex without leading zeros, so a 26-byte chunk is announced
      // as "1a".
      std::snprintf(size, sizeof size, "%zx", chunk.size());
      reply += std::string(size) + "\r\n" + chunk + "\r\n";
    }
    // The zero-size chunk followed by an empty trailer ends the body.
    return reply + "0\r\n\r\n";
  };
}

namespace {

// The reply with every header name of its header block changed by `change`.
std::string WithNamesChanged(std::string reply, int (*change)(int)) {
  // Without a blank line, the whole reply counts as head.
  const size_t head_end = std::min(reply.find("\r\n\r\n"), reply.size());
  size_t line_end = reply.find("\r\n");  // the status line's
  // The loop starts after the status line, so the status line is never changed, and it stops when
  // the next line ending reaches the blank line.
  while (line_end < head_end) {
    const size_t start = line_end + 2;
    line_end = reply.find("\r\n", start);
    // For a line without a colon, the limit falls back to the line end, so the whole line is
    // changed.
    const size_t colon = std::min(reply.find(':', start), line_end);
    for (size_t at = start; at < colon; ++at) {
      reply[at] = static_cast<char>(change(static_cast<unsigned char>(reply[at])));
    }
  }
  return reply;
}

}  // namespace

Reply LowerCaseNames(Reply whole) {
  return [=](const Request& request) {
    return WithNamesChanged(whole(request), [](int c) { return std::tolower(c); });
  };
}

Reply UpperCaseNames(Reply whole) {
  return [=](const Request& request) {
    return WithNamesChanged(whole(request), [](int c) { return std::toupper(c); });
  };
}

Server::Server(std::vector<Reply> script, Reply fallback)
    : script_(std::move(script)), fallback_(std::move(fallback)) {
  // Port 0 lets the system choose a free port, and getsockname reads the chosen port back into
  // port_.
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // Room for every worker thread of a queue connecting at once.
  listen(listener_, 64);
  socklen_t size = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  // The thread starts last, after the listener and port are ready and the script is in place.
  thread_ = std::thread([this] { Run(); });
}

Server::~Server() {
  // stop_ must be set before join, because Run and every read loop leave only when it is raised.
  // The listener is closed after the thread has ended, so Run never polls a closed descriptor.
  stop_ = true;
  thread_.join();
  close(listener_);
}

std::vector<Request> Server::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void Server::Run() {
  while (!stop_.load()) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms timeout lets the loop see a raised stop flag even when no client connects.
    if (poll(&p, 1, 50) <= 0) continue;
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    // Connections are served one after another on this thread, so a stalled reply holds back the
    // next connection until its client leaves.
    Serve(connection);
    close(connection);
  }
}

void Server::Serve(int connection) {
  Request request;
  if (!ReadRequest(connection, request, stop_)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The request is recorded before its reply is built, so Requests shows it even when the reply
    // is a stall.
    requests_.push_back(request);
  }
  std::string reply;
  if (next_ < script_.size()) {
    reply = script_[next_](request);
  } else {
    // Past the end of the script, every request gets the fallback, or a 500 reply when there is no
    // fallback.
    reply = fallback_ ? fallback_(request) : Fixed("500 Script Ended")(request);
  }
  // next_ also advances for fallback replies; only the server thread reads or changes it.
  ++next_;
  if (reply == kStall) {
    WaitForClientToLeave(connection, stop_);
    return;
  }
  WriteAll(connection, reply);
  // The half-close marks the end of the reply for a client that reads to EOF. The server then
  // keeps reading until the client closes, and only after that does Run close the socket.
  shutdown(connection, SHUT_WR);
  WaitForClientToLeave(connection, stop_);
}

}  // namespace loopback
