/*
 * Tests AWS_IO, whose callbacks take the reply's status and header lines, the body bytes and the
 * upload reads, and answer progress calls. Header lines fill result_data and response_headers. A
 * refused line returns 0, leaves a HeaderFault text and discards the block's headers; BeginRequest
 * clears the fault. Body bytes always reach the sink and are kept in response_body for a 404 but
 * not for a 200. Uploads stop at upload_length, InactivityTimedOut compares 32-bit ticks across
 * the wrap, and the abort flag, the grace period and the delayer decide when a transfer stops or
 * pauses.
 */
#include "s3client/transport_io.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "foundation/bandwidth_throttle.hpp"
#include "s3client/transfer_statistics.hpp"

#include <sstream>
#include <stdexcept>

namespace {

// Passes an element size of 1 and the line's length as the count, so the callback's return value
// is the number of bytes it took.
size_t SendHeader(AWS_IO& io, const std::string& line) {
  return io.HeaderCB(line.data(), 1, line.size());
}

size_t SendBody(AWS_IO& io, const std::string& data) {
  return io.WriteDataCB(data.data(), 1, data.size());
}

// A clock that never moves: every wait the throttle decides on is slept.
class StillClock : public DelayerClock {
 public:
  // Time never advances on its own: TickCount is fixed, and SleepMilliseconds only adds to slept,
  // which totals every pause requested.
  uint32_t TickCount() override { return 1000; }
  // Each read moves a 1000-per-second counter by 2, so each call appears 2 ms after the last.
  int64_t CounterValue() override { return counter += 2; }
  int64_t CounterFrequency() override { return 1000; }
  void SleepMilliseconds(uint32_t milliseconds) override { slept += milliseconds; }
  int64_t counter = 1000;
  uint32_t slept = 0;
};

// The same, noting how many bytes the statistics counted as sent when a
// pause began.
class PauseWatchClock : public StillClock {
 public:
  explicit PauseWatchClock(AWS_Statistics& statistics) : statistics_(statistics) {}
  void SleepMilliseconds(uint32_t milliseconds) override {
    StillClock::SleepMilliseconds(milliseconds);
    // The snapshot is taken inside the pause, while ReadDataCB is still running, so it shows what
    // was counted before the sleep.
    sent_at_pause.push_back(statistics_.Snapshot().bytes_sent);
  }
  std::vector<int64_t> sent_at_pause;

 private:
  AWS_Statistics& statistics_;
};

}  // namespace

TEST(TransportIoTest, StatusAndHeaderLines) {
  AWS_IO io;
  SendHeader(io, "HTTP/1.1 503 Slow Down\r\n");
  EXPECT_EQ(io.result_data.status_code, 503);
  // status_text keeps the code and reason phrase, without the protocol version and the line end.
  EXPECT_EQ(io.result_data.status_text, "503 Slow Down");
  const struct {
    const char* line;
    const char* name;
    const char* value;
  } cases[] = {{"ETag: \"abc\"\r\n", "ETag", "\"abc\""},
               {"x-amz-empty:\r\n", "x-amz-empty", ""},
               {"x-amz-tight:value\r\n", "x-amz-tight", "value"},
               {"x-amz-repeat: one\r\n", "x-amz-repeat", "one"},
               {"x-amz-repeat: two\r\n", "x-amz-repeat", "two"}};
  for (const auto& c : cases) {
    // An accepted line returns its whole length, CRLF included. A repeated name keeps the latest
    // value, so "two" replaces "one".
    EXPECT_EQ(SendHeader(io, c.line), std::string(c.line).size());
    EXPECT_EQ(io.response_headers.at(c.name), c.value) << c.line;
  }
  EXPECT_EQ(SendHeader(io, "\r\n"), 2u);
  // A status line after the blank line starts a new reply, and HTTP/1.0 is read as well as 1.1.
  SendHeader(io, "HTTP/1.0 200 OK\r\n");
  EXPECT_EQ(io.result_data.status_code, 200);
}

TEST(TransportIoTest, UnknownStatusLineStopsTheTransfer) {
  AWS_IO io;
  // A return of 0 takes no byte, which stops the transfer. This status form is refused with the
  // not-a-header fault.
  EXPECT_EQ(SendHeader(io, "HTTP/2 200\r\n"), 0u);
  EXPECT_EQ(io.HeaderFault(), "The reply's header block holds a line that is not a header.");
}

// A line the callback refuses stops the transfer (it takes no byte), says
// why, and leaves no header of the block behind.
TEST(TransportIoTest, RefusedHeaderLines) {
  const struct {
    std::string line;
    std::string fault;
  } cases[] = {
      {" folded\r\n",
       "The reply's header block holds a folded line, which HTTP/1.1 no longer allows."},
      {"\tfolded: x\r\n",
       "The reply's header block holds a folded line, which HTTP/1.1 no longer allows."},
      {"x-amz-meta-a: 1\rx-amz-meta-inj: 2\r\n",
       "The reply's header x-amz-meta-a holds a CR character inside its value."},
      {std::string("x-amz-meta-a: 1\0\r\n", 18),
       "The reply's header x-amz-meta-a holds a NUL character inside its value."},
      {"x-amz\rmeta: 1\r\n",
       "The reply's header block holds a line with a CR character inside it."},
      {"no colon\r\n", "The reply's header block holds a line that is not a header."},
      {"x-big: " + std::string(kMaxReplyHeaderBytes, 'h') + "\r\n",
       "The reply's header block is larger than 102400 bytes."},
  };
  // A status line and a good header go first so each case shows that the refusal drops headers
  // already read. BeginRequest(0) then clears the fault for the next request.
  for (const auto& c : cases) {
    AWS_IO io;
    SendHeader(io, "HTTP/1.1 200 OK\r\n");
    SendHeader(io, "x-amz-meta-kept: 1\r\n");
    EXPECT_EQ(SendHeader(io, c.line), 0u) << c.line;
    EXPECT_EQ(io.HeaderFault(), c.fault) << c.line;
    EXPECT_TRUE(io.response_headers.empty()) << c.line;
    io.BeginRequest(0);
    EXPECT_EQ(io.HeaderFault(), "") << c.line;
  }
}

TEST(TransportIoTest, ErrorBodyIsKeptAndSuccessBodyIsNot) {
  std::ostringstream sink;
  AWS_IO io(nullptr, &sink);
  SendHeader(io, "HTTP/1.1 200 OK\r\n");
  SendBody(io, "data");
  EXPECT_EQ(io.response_body.str(), "");
  SendHeader(io, "HTTP/1.1 404 Not Found\r\n");
  SendBody(io, "<Error/>");
  EXPECT_EQ(io.response_body.str(), "<Error/>");
  // The sink gets every body byte whatever the status, and bytes_received counts 4 + 8 = 12.
  EXPECT_EQ(sink.str(), "data<Error/>");
  EXPECT_EQ(io.bytes_received, 12u);
}

TEST(TransportIoTest, UploadNeverPassesTheDeclaredLength) {
  std::istringstream source("0123456789");
  AWS_IO io(&source, nullptr);
  io.upload_length = 4;
  char buffer[16];
  // With 16 bytes of room, only the 4 declared bytes are given. The next call returns 0 to end the
  // body, with no internal error, although the source holds more.
  EXPECT_EQ(io.ReadDataCB(buffer, 1, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(io.ReadDataCB(buffer, 1, sizeof buffer), 0u);
  EXPECT_FALSE(io.result_data.HasInternalError());
}

TEST(TransportIoTest, SourceEndingEarlyIsAChangedFile) {
  std::istringstream source("abc");
  AWS_IO io(&source, nullptr);
  io.upload_length = 4;
  char buffer[16];
  EXPECT_EQ(io.ReadDataCB(buffer, 1, sizeof buffer), 3u);
  // The source gave 3 of the 4 declared bytes. The next call returns kUploadReadAbort and records
  // kInternalErrorFileChanged.
  EXPECT_EQ(io.ReadDataCB(buffer, 1, sizeof buffer), static_cast<size_t>(kUploadReadAbort));
  EXPECT_EQ(io.result_data.internal_error_code, kInternalErrorFileChanged);
}

TEST(TransportIoTest, NoSourceMeansAnEmptyBody) {
  AWS_IO io;
  char buffer[4];
  EXPECT_EQ(io.ReadDataCB(buffer, 1, sizeof buffer), 0u);
}

TEST(TransportIoTest, InactivityAcrossTheTickWrap) {
  const uint32_t max = 0xFFFFFFFFu;
  const struct {
    uint32_t now;
    int64_t receive;
    int64_t send;
    uint32_t timeout;
    bool timed_out;
  } cases[] = {
      {5000, 1000, kNoTick, 1000, true},
      {1500, 1000, kNoTick, 1000, false},
      {5000, kNoTick, kNoTick, 1000, false},
      {5000, 1000, 4500, 1000, false},
      {5000, 1000, 2000, 0, false},
      // Idle from just before the wrap to just after it.
      {3000, max - 1000, kNoTick, 1000, true},
      {200, max - 100, kNoTick, 1000, false},
      // The send tick after the wrap is the later one.
      {600, max - 10000, 100, 1000, false},
      {5000, max - 10000, 100, 1000, true},
  };
  // Idle time is now minus the later of the receive and send ticks, modulo 2^32. With receive at
  // max - 1000 and now at 3000, that is 4001, over 1000. The send tick 100 is later than max -
  // 10000, giving 500 at now 600. A timeout of 0, or no tick at all, never times out.
  for (const auto& c : cases) {
    EXPECT_EQ(InactivityTimedOut(c.now, c.receive, c.send, c.timeout), c.timed_out)
        << c.now << " " << c.receive << " " << c.send;
  }
}

TEST(TransportIoTest, AbortFlagWithoutGraceStopsAtOnce) {
  std::atomic<bool> abort{false};
  AWS_IO io;
  io.SetAbortFlagPtr(&abort);
  io.BeginRequest(0);
  // 0 lets the transfer go on and 1 stops it. With no grace, the flag acts on the very next call,
  // and stopping this way records no internal error.
  EXPECT_EQ(io.ProgressCB(0, 0, 0, 0), 0);
  abort = true;
  EXPECT_EQ(io.ProgressCB(0, 0, 0, 0), 1);
  EXPECT_FALSE(io.result_data.HasInternalError());
}

TEST(TransportIoTest, AbortFlagWithGraceLetsTheTransferGoOn) {
  std::atomic<bool> abort{true};
  AWS_IO io;
  io.SetAbortFlagPtr(&abort);
  io.SetCancelGraceMs(60000);
  io.BeginRequest(0);
  // Although the flag was set before BeginRequest, calls made within the 60000 ms grace still
  // return 0.
  EXPECT_EQ(io.ProgressCB(0, 0, 0, 0), 0);
  EXPECT_EQ(io.ProgressCB(0, 0, 0, 0), 0);
}

TEST(TransportIoTest, ThrottlePauseEndsWhenTheTransferIsAborted) {
  // At 1 KB/s a block of 64 KB would pause for the longest pause there is;
  // after Esc the transfer must not wait for it.
  for (const bool aborted : {false, true}) {
    StillClock clock;
    CDelayer delayer(clock);
    delayer.SetMaxBandwidth(1);
    AWS_Statistics statistics;
    const std::string bytes(65536, 'x');
    std::istringstream source(bytes);
    std::atomic<bool> abort{aborted};
    AWS_IO io(&source, nullptr);
    io.upload_length = bytes.size();
    io.SetStatistics(&statistics);
    io.SetDelayer(&delayer);
    io.SetAbortFlagPtr(&abort);
    std::vector<char> buffer(bytes.size());
    io.ReadDataCB(buffer.data(), 1, buffer.size());
    // Not aborted, the 65536-byte block asks for a 10000 ms pause on the still clock. With the
    // flag set, ReadDataCB sleeps not at all.
    EXPECT_EQ(clock.slept, aborted ? 0u : 10000u);
  }
}

TEST(TransportIoTest, ThrottledBlockCountsAsSentAfterItsPause) {
  // Counted before the pause, a limited upload would show the speed at
  // which the file is read instead of the limit.
  AWS_Statistics statistics;
  PauseWatchClock clock(statistics);
  CDelayer delayer(clock);
  delayer.SetMaxBandwidth(1);
  const std::string bytes(4096, 'x');
  std::istringstream source(bytes);
  AWS_IO io(&source, nullptr);
  io.upload_length = bytes.size();
  io.SetStatistics(&statistics);
  io.SetDelayer(&delayer);
  std::vector<char> buffer(bytes.size());
  io.ReadDataCB(buffer.data(), 1, buffer.size());
  ASSERT_FALSE(clock.sent_at_pause.empty());
  // bytes_sent was 0 when the pause began, so the block is counted only after the delayer slept;
  // afterwards all 4096 bytes count.
  EXPECT_EQ(clock.sent_at_pause.front(), 0);
  EXPECT_EQ(statistics.Snapshot().bytes_sent, 4096);
}
