#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/result_data.hpp"

class AWS_Statistics;
class CDelayer;

inline constexpr int64_t kNoTick = -1;
inline constexpr int kNoSocket = -1;
inline constexpr int kUploadReadAbort = 0x10000000;  // libcurl's CURL_READFUNC_ABORT
// The most a reply's header block may hold, status line included. It is the
// length libcurl allows one header line (CURL_MAX_HTTP_HEADER), so that a
// block refused for one overlong line is past it too. Real replies stay under
// a few KiB.
inline constexpr std::size_t kMaxReplyHeaderBytes = 100 * 1024;
// "The reply's header block is larger than 102400 bytes."
std::string HeaderBlockTooLargeText();
// "The reply's header block holds a line that is not a header." (no colon)
std::string NotAHeaderText();

// The later of two activity ticks (kNoTick never wins), judged by distance to now.
int64_t LatestActivityTick(uint32_t now, int64_t last_receive_tick, int64_t last_send_tick);
// True when a transfer with the given activity ticks has been idle longer than
// the time-out at tick now. Differences are taken in 32-bit unsigned
// arithmetic, so the wrap of the tick count cannot hide an idle transfer.
bool InactivityTimedOut(uint32_t now, int64_t last_receive_tick, int64_t last_send_tick,
                        uint32_t timeout_ms);

// One S3 request on its way through the HTTP library: what to send, where the
// answer goes, and the outcome. Built on the operation's stack, handed to
// AWS::Send, read, destroyed. Belongs to the thread that sends it.
class ReplyBuffer;

class AWS_IO {
 public:
  AWS_IO();
  AWS_IO(std::istream* upload_source, std::ostream* download_sink);
  AWS_IO(const AWS_IO&) = delete;
  AWS_IO& operator=(const AWS_IO&) = delete;
  virtual ~AWS_IO() = default;

  void Init(std::istream* upload_source, std::ostream* download_sink);

  void SetAbortFlagPtr(std::atomic<bool>* abort_flag) { abort_flag_ = abort_flag; }
  void SetCancelGraceMs(uint32_t ms) { cancel_grace_ms_ = ms; }
  uint32_t GetCancelGraceMs() const { return cancel_grace_ms_; }
  void SetStatistics(AWS_Statistics* statistics) { statistics_ = statistics; }
  void SetDelayer(CDelayer* delayer) { delayer_ = delayer; }
  void SetVerbose(bool verbose) { verbose_ = verbose; }
  void SetTimeoutMs(uint32_t ms) { timeout_ms_ = ms; }
  uint32_t GetTimeoutMs() const { return timeout_ms_; }
  std::atomic<bool>* GetAbortFlagPtr() const { return abort_flag_; }
  AWS_Statistics* GetStatistics() const { return statistics_; }
  void SetUploadSource(std::istream* source) { upload_source_ = source; }
  std::istream* GetUploadSource() const { return upload_source_; }
  std::ostream* GetDownloadSink() const { return download_sink_; }
  void SetDownloadSink(std::ostream* sink) {
    download_sink_ = sink;
    reply_sink_ = nullptr;
  }
  // A download sink for a reply that is read whole: emptied at the start of
  // every attempt, so that what a failed attempt received (an error reply, a
  // cut transfer) never stands before the reply that is read.
  void SetReplySink(ReplyBuffer* sink);
  // The reply goes to a reply sink, read whole once it is in.
  bool ReadsReplyWhole() const { return reply_sink_ != nullptr; }
  // The socket the reply arrives on, or kNoSocket: learnt as the request
  // goes out, forgotten when the next attempt begins. A reply read whole is
  // acknowledged on it as it comes, so that a server holding its last bytes
  // for our acknowledgement does not wait out the delayed one.
  void SetReceiveSocket(int socket) { receive_socket_ = socket; }
  int ReceiveSocket() const { return receive_socket_; }

  // Back to the first upload byte before a retry; the bytes of the failed
  // attempt are taken out of the statistics.
  void RewindUpload();

  // The blank line that ends the header block of the reply read last has
  // arrived: a reply cut off before it is no reply at all.
  bool HeaderBlockEnded() const { return header_block_ended_; }
  // Why the header block of the reply read last was refused (a folded line,
  // a line without a colon, a CR, LF or NUL inside a line, a block past
  // kMaxReplyHeaderBytes); empty
  // when it was not. A refused block stops the transfer: the reply is not
  // whole, and none of its headers is kept.
  const std::string& HeaderFault() const { return header_fault_; }

  bool RequestSuccess() const { return result_data.RequestSuccess(); }
  bool RequestFailure() const { return !RequestSuccess(); }

  virtual void BeginRequest(uint32_t timeout_ms);
  virtual void EndRequest();
  virtual size_t WriteDataCB(const char* data, size_t size, size_t count);
  virtual size_t ReadDataCB(char* buffer, size_t size, size_t count);
  virtual size_t HeaderCB(const char* line, size_t size, size_t count);
  virtual int ProgressCB(double download_total, double downloaded, double upload_total,
                         double uploaded);

  std::string request_date;
  HeaderMap request_headers;
  AWS_RESULT_DATA result_data;
  HeaderMap response_headers;
  std::string response_etag;
  // The body of an error reply, up to kMaxErrorReplyBytes; the flag tells
  // that more was sent (and dropped).
  std::stringstream response_body;
  bool response_body_truncated = false;
  std::string post_body;
  // The user's name of the file an upload reads (its encrypted copy may be
  // what is read), under which a failure is recorded; empty: the path read.
  std::string upload_file_name;
  const std::string& ReportedFileName(const std::string& read_path) const {
    return upload_file_name.empty() ? read_path : upload_file_name;
  }
  uint64_t bytes_received = 0;
  uint64_t upload_length = 0;
  uint64_t bytes_sent = 0;
  uint64_t upload_start = 0;
  // Open file descriptor to read the upload from instead of the stream, with
  // positioned reads of upload_length bytes from upload_start; -1 = none.
  int file_handle = -1;
  // What the last AWS::Send of this request did: the attempts it sent (more
  // than one after a retry, or when the library sent one again by itself)
  // and the time from the start of the first to the end of the last, on the
  // steady clock.
  uint32_t send_attempts = 0;
  // Those of them that went out and whose outcome the service did not tell
  // (no whole reply came, or a reply of a failure on its side, 5xx): each
  // may have done its work. A request refused with a reply that says it was
  // not served (any 4xx, 501 Not Implemented, 503 Slow Down or Service
  // Unavailable) did not.
  uint32_t unsettled_sends = 0;
  // A failed request that the service may have carried out all the same
  // (see AWS_RESULT_DATA::MayHaveBeenCarriedOut).
  bool MayHaveBeenCarriedOut() const {
    return unsettled_sends > 0 || result_data.MayHaveBeenCarriedOut();
  }
  std::chrono::steady_clock::duration send_elapsed{};
  // Every attempt goes out on a new connection, never on a kept one: the
  // library sends a request again by itself only after a kept connection
  // closed before the reply, so a request that must not reach the service
  // twice unseen asks for it.
  bool fresh_connection = false;
  // Sent once, with no retry cycle (the one-time corrections of region,
  // clock and signature still apply): for a request whose failure was seen
  // already and that is asked again only in case it works now.
  bool single_try = false;
  // Also retried, as a 503 is, after 429 Too Many Requests and 408 Request
  // Timeout: for a request that changes nothing and that a command waits
  // for (the requester lookup), where a throttled reply would otherwise
  // cost what follows it.
  bool retry_when_throttled = false;
  // The requests the library put on the network in the current attempt
  // (redirects and its own re-sends included), counted by its callback.
  uint32_t network_sends = 0;

 private:
  void KeepErrorReplyBytes(const char* data, size_t n);
  void AcknowledgeReceive();
  bool ReadUpload(char* buffer, size_t wanted, size_t& got, int& error_code);
  void CountSentBytes(uint64_t n);
  int64_t Now() const;

  std::istream* upload_source_ = nullptr;
  std::ostream* download_sink_ = nullptr;
  ReplyBuffer* reply_sink_ = nullptr;
  AWS_Statistics* statistics_ = nullptr;
  bool verbose_ = false;
  int64_t cancel_tick_ = 0;
  uint32_t cancel_grace_ms_ = 0;
  std::atomic<bool>* abort_flag_ = nullptr;
  CDelayer* delayer_ = nullptr;
  int64_t last_receive_tick_ = kNoTick;
  int64_t last_send_tick_ = kNoTick;
  uint32_t timeout_ms_ = 0;
  int receive_socket_ = kNoSocket;
  bool header_block_ended_ = false;
  std::size_t header_block_bytes_ = 0;
  std::string header_fault_;

  size_t RefuseHeaderBlock(std::string why);
};
