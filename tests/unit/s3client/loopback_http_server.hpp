#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny scripted HTTP server on 127.0.0.1 for the request sender's tests:
// every connection carries one request and gets the next scripted reply, then
// the connection is closed. A reply of kStall never answers (the client's
// time-out must end the wait). Requests past the script get 500, or the
// answer of a fallback reply, which can choose by target (paging, many
// objects, requests from several threads in any order).
namespace loopback {

struct Request {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::vector<std::string> header_lines;       // "Name: value", as sent, in order
  std::string body;
};

using Reply = std::function<std::string(const Request&)>;
inline const std::string kStall = "<stall>";

// Reads one request (head and Content-Length body) from the connection;
// false when it closes first or `stop` is raised. A client that asks leave
// to send its body ("Expect: 100-continue") gets it unless not allowed (it
// then sends the body after its own wait).
bool ReadRequest(int fd, Request& request, const std::atomic<bool>& stop,
                 bool allow_continue = true);
void WriteAll(int fd, const std::string& text);

// A reply with this status line, extra header lines and body.
Reply Fixed(const std::string& status, const std::string& body = "",
            const std::string& extra_headers = "");

// The reply cut off after its first `bytes` bytes: the connection closes
// there, as when a proxy or the server breaks off.
Reply Cut(Reply whole, size_t bytes);
// The reply cut off right after the first occurrence of `text` in it.
Reply CutAfter(Reply whole, const std::string& text);
// A chunked reply: the body sent as the given chunks and the last chunk.
Reply Chunked(const std::string& status, const std::vector<std::string>& chunks);
// The reply with the name of each header line in lower case, or in upper
// case, its value untouched: HTTP names are case-insensitive, and front ends
// such as Envoy write them in lower case.
Reply LowerCaseNames(Reply whole);
Reply UpperCaseNames(Reply whole);

class Server {
 public:
  explicit Server(std::vector<Reply> script, Reply fallback = nullptr);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int Port() const { return port_; }
  std::string Endpoint() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<Request> Requests();

 private:
  void Run();
  void Serve(int connection);

  std::vector<Reply> script_;
  Reply fallback_;
  size_t next_ = 0;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace loopback
