#include "s3client/transport_io.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <string_view>
#include <utility>

#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"
#include "platform/socket_acknowledge.hpp"
#include "platform/tick_count.hpp"
#include "s3client/reply_buffer.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/transport_accounting.hpp"

int64_t LatestActivityTick(uint32_t now, int64_t last_receive_tick, int64_t last_send_tick) {
  if (last_receive_tick == kNoTick) return last_send_tick;
  if (last_send_tick == kNoTick) return last_receive_tick;
  // The later tick is the one nearer to now, also across the wrap.
  const uint32_t receive_age = now - static_cast<uint32_t>(last_receive_tick);
  const uint32_t send_age = now - static_cast<uint32_t>(last_send_tick);
  return receive_age <= send_age ? last_receive_tick : last_send_tick;
}

bool InactivityTimedOut(uint32_t now, int64_t last_receive_tick, int64_t last_send_tick,
                        uint32_t timeout_ms) {
  if (timeout_ms == 0) return false;
  const int64_t last = LatestActivityTick(now, last_receive_tick, last_send_tick);
  if (last == kNoTick) return false;
  const uint32_t idle = now - static_cast<uint32_t>(last);
  return idle > timeout_ms;
}

std::string NotAHeaderText() {
  return "The reply's header block holds a line that is not a header.";
}

std::string HeaderBlockTooLargeText() {
  return "The reply's header block is larger than " + std::to_string(kMaxReplyHeaderBytes) +
         " bytes.";
}

AWS_IO::AWS_IO() {
  Init(nullptr, nullptr);
}

AWS_IO::AWS_IO(std::istream* upload_source, std::ostream* download_sink) {
  Init(upload_source, download_sink);
}

void AWS_IO::Init(std::istream* upload_source, std::ostream* download_sink) {
  request_headers.clear();
  response_headers.clear();
  response_body.clear();
  response_body_truncated = false;
  response_etag.clear();
  request_date.clear();
  result_data.Reset();
  upload_source_ = upload_source;
  download_sink_ = download_sink;
  reply_sink_ = nullptr;
  bytes_received = 0;
  upload_length = 0;
  bytes_sent = 0;
  upload_start = 0;
  verbose_ = false;
  cancel_tick_ = 0;
  cancel_grace_ms_ = 0;
  abort_flag_ = nullptr;
  statistics_ = nullptr;
  delayer_ = nullptr;
  file_handle = -1;
  last_receive_tick_ = kNoTick;
  last_send_tick_ = kNoTick;
  timeout_ms_ = 0;
  receive_socket_ = kNoSocket;
  header_block_ended_ = false;
  header_block_bytes_ = 0;
  header_fault_.clear();
}

int64_t AWS_IO::Now() const {
  return platform::GetTickCount32();
}

void AWS_IO::SetReplySink(ReplyBuffer* sink) {
  download_sink_ = sink;
  reply_sink_ = sink;
}

void AWS_IO::BeginRequest(uint32_t /*timeout_ms*/) {
  // Nothing of an earlier attempt's reply stands in this one's: a header of
  // a 503 answer must not turn up as the object's metadata.
  response_headers.clear();
  header_block_ended_ = false;
  header_block_bytes_ = 0;
  header_fault_.clear();
  if (reply_sink_ != nullptr) reply_sink_->Clear();
  receive_socket_ = kNoSocket;
  cancel_tick_ = kNoTick;
  last_receive_tick_ = kNoTick;
  last_send_tick_ = kNoTick;
}

void AWS_IO::EndRequest() {}

size_t AWS_IO::WriteDataCB(const char* data, size_t size, size_t count) {
  last_receive_tick_ = Now();
  const size_t n = size * count;
  if (download_sink_ != nullptr) download_sink_->write(data, static_cast<std::streamsize>(n));
  if (result_data.IsHTTPError()) KeepErrorReplyBytes(data, n);
  bytes_received += n;
  AcknowledgeReceive();
  return n;
}

// After the header block and each piece of the body: a server's small
// segment waits for the acknowledgement of the one before. Only replies read
// whole: a download to a file gains nothing from an acknowledgement per
// segment.
void AWS_IO::AcknowledgeReceive() {
  if (reply_sink_ == nullptr || receive_socket_ == kNoSocket) return;
  // A socket that takes no such request never will: it is not asked again.
  if (!platform::AcknowledgePromptly(receive_socket_)) receive_socket_ = kNoSocket;
}

// An error reply also goes to the response body for the error reader, up to
// a bound: a server may send one without end.
void AWS_IO::KeepErrorReplyBytes(const char* data, size_t n) {
  const std::streamoff position = response_body.tellp();
  const size_t kept = position > 0 ? static_cast<size_t>(position) : 0;
  const size_t room = kept < kMaxErrorReplyBytes ? kMaxErrorReplyBytes - kept : 0;
  if (n > room) response_body_truncated = true;
  response_body.write(data, static_cast<std::streamsize>(std::min(n, room)));
}

bool AWS_IO::ReadUpload(char* buffer, size_t wanted, size_t& got, int& error_code) {
  error_code = 0;
  got = 0;
  if (file_handle >= 0) {
    // Positioned reads from the range's start: the descriptor's own position
    // plays no part, so a rewind for a retry is only the count going back.
    const uint64_t left = upload_length > bytes_sent ? upload_length - bytes_sent : 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(wanted, left));
    if (n == 0) return true;
    ssize_t r;
    do {
      r = ::pread(file_handle, buffer, n, static_cast<off_t>(upload_start + bytes_sent));
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
      error_code = errno;
      return false;
    }
    got = static_cast<size_t>(r);
    return true;
  }
  upload_source_->read(buffer, static_cast<std::streamsize>(wanted));
  got = static_cast<size_t>(upload_source_->gcount());
  return !upload_source_->bad();
}

void AWS_IO::CountSentBytes(uint64_t n) {
  if (statistics_ == nullptr) return;
  AccountUploadBytes(statistics_, delayer_, n, GetAbortFlagPtr());
}

void AWS_IO::RewindUpload() {
  if (file_handle < 0 && upload_source_ != nullptr) {
    upload_source_->clear();
    upload_source_->seekg(static_cast<std::streamoff>(upload_start));
  }
  if (statistics_ != nullptr) UnaccountUploadBytes(statistics_, bytes_sent);
  bytes_sent = 0;
}

size_t AWS_IO::ReadDataCB(char* buffer, size_t size, size_t count) {
  last_send_tick_ = Now();
  if (upload_source_ == nullptr && file_handle < 0) return 0;
  size_t n = 0;
  int error_code = 0;
  const bool ok = ReadUpload(buffer, size * count, n, error_code);
  // Nothing past the declared length is ever sent.
  if (bytes_sent + n > upload_length) n = static_cast<size_t>(upload_length - bytes_sent);
  bytes_sent += n;
  CountSentBytes(n);
  if (!ok && error_code != 0) {
    result_data.SetInternalError(UploadReadErrorCode(error_code), UploadReadErrorText(error_code));
    return kUploadReadAbort;
  }
  if (n != 0 || bytes_sent == upload_length) return n;
  if (error_code == 0) {
    result_data.SetInternalError(kInternalErrorFileChanged,
                                 "The size of the file to upload has changed after the upload "
                                 "started");
  } else {
    result_data.SetInternalError(UploadReadErrorCode(error_code), UploadReadErrorText(error_code));
  }
  return kUploadReadAbort;
}

namespace {

std::string TrimBlanksAndLineEnds(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

const char* ControlName(char c) {
  return c == '\r' ? "a CR" : c == '\n' ? "an LF" : "a NUL";
}

// The refusal of a header line holding a CR, LF or NUL before its line end.
std::string ControlInHeaderText(const std::string& content, size_t colon, size_t control) {
  const std::string character = std::string(ControlName(content[control])) + " character";
  if (colon == std::string::npos || control < colon) {
    return "The reply's header block holds a line with " + character + " inside it.";
  }
  return "The reply's header " + DisplayText(content.substr(0, colon)) + " holds " + character +
         " inside its value.";
}

}  // namespace

size_t AWS_IO::RefuseHeaderBlock(std::string why) {
  header_fault_ = std::move(why);
  response_headers.clear();
  return 0;  // the library stops the transfer
}

size_t AWS_IO::HeaderCB(const char* data, size_t size, size_t count) {
  const size_t n = size * count;
  std::string line(data, n);
  if (n >= 8 && (line.compare(0, 8, "HTTP/1.1") == 0 || line.compare(0, 8, "HTTP/1.0") == 0)) {
    result_data.status_text = TrimBlanksAndLineEnds(line.size() > 9 ? line.substr(9) : "");
    result_data.status_code = std::atoi(result_data.status_text.c_str());
    // Each reply (an interim one, a redirect, the final one) has headers of
    // its own.
    response_headers.clear();
    header_block_ended_ = false;
    header_block_bytes_ = n;
    return n;
  }
  header_block_bytes_ += n;
  if (header_block_bytes_ > kMaxReplyHeaderBytes)
    return RefuseHeaderBlock(HeaderBlockTooLargeText());
  // The blank line that ends the headers; some servers end lines with LF alone.
  if (line == "\r\n" || line == "\n") {
    header_block_ended_ = true;
    AcknowledgeReceive();
    return n;
  }
  // A line continuing the one before (obs-fold): HTTP/1.1 lets a recipient
  // refuse it, and its text would otherwise be read as a header of its own.
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    return RefuseHeaderBlock(
        "The reply's header block holds a folded line, which HTTP/1.1 no longer allows.");
  }
  std::string content = std::move(line);
  if (!content.empty() && content.back() == '\n') content.pop_back();
  if (!content.empty() && content.back() == '\r') content.pop_back();
  const size_t colon = content.find(':');
  // A CR, LF or NUL is never part of a header: kept, it would go out again in
  // a request built from the reply (a copy keeping the object's metadata).
  const size_t control = content.find_first_of(std::string_view("\r\n\0", 3));
  if (control != std::string::npos) {
    return RefuseHeaderBlock(ControlInHeaderText(content, colon, control));
  }
  if (colon == std::string::npos) return RefuseHeaderBlock(NotAHeaderText());
  // The blank after the colon is optional in HTTP: skip any, never a value byte.
  const size_t value_start = content.find_first_not_of(" \t", colon + 1);
  const std::string value =
      value_start == std::string::npos ? std::string() : content.substr(value_start);
  SetHeader(response_headers, content.substr(0, colon), value, false);
  return n;
}

int AWS_IO::ProgressCB(double, double, double, double) {
  int result = 0;
  const int64_t now = Now();
  if (abort_flag_ != nullptr && abort_flag_->load()) {
    if (cancel_grace_ms_ == 0) {
      result = 1;
    } else if (cancel_tick_ == kNoTick) {
      cancel_tick_ = now;
    }
  }
  if (cancel_tick_ != kNoTick && static_cast<uint32_t>(now - cancel_tick_) > cancel_grace_ms_) {
    result = 1;
  }
  if (InactivityTimedOut(static_cast<uint32_t>(now), last_receive_tick_, last_send_tick_,
                         timeout_ms_)) {
    result = 1;
    const int64_t last =
        LatestActivityTick(static_cast<uint32_t>(now), last_receive_tick_, last_send_tick_);
    const std::string text =
        "Connection timeout... no activity for more than " + std::to_string(timeout_ms_) +
        " ms. Last receive tick: " + std::to_string(last_receive_tick_) +
        " - Last send tick: " + std::to_string(last_send_tick_) +
        " - Last tick: " + std::to_string(last) + " - Now: " + std::to_string(now) +
        " - Frame: " + std::to_string(static_cast<uint32_t>(now - last));
    result_data.SetInternalError(kInternalErrorTimeout, text);
    if (verbose_) platform::ConsolePrintf("%s\n", text.c_str());
  }
  if (verbose_) {
    platform::ConsolePrintf(
        "Progress .... Last Receive: %lld - Last Send: %lld - Return: %d - Now:%lld - "
        "Send/Receive Timeout: %u\n",
        static_cast<long long>(last_receive_tick_), static_cast<long long>(last_send_tick_), result,
        static_cast<long long>(now), timeout_ms_);
  }
  if (last_receive_tick_ == kNoTick && last_send_tick_ == kNoTick) {
    last_receive_tick_ = now;
    last_send_tick_ = now;
  }
  return result;
}
