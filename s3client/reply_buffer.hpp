#pragma once
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

#include "s3client/reply_limits.hpp"
#include "s3client/result_data.hpp"

namespace reply_buffer_detail {

// Keeps the first `limit` bytes written and only counts the rest.
class BoundedStringBuf : public std::streambuf {
 public:
  explicit BoundedStringBuf(std::size_t limit) : limit_(limit) {}
  const std::string& Text() const { return text_; }
  bool Overflowed() const { return overflowed_; }
  void Clear() {
    text_.clear();
    overflowed_ = false;
  }
  std::string Take() { return std::move(text_); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize n) override;

 private:
  std::string text_;
  std::size_t limit_;
  bool overflowed_ = false;
};

// Holds the buffer so that it exists before the stream that writes to it.
struct BufferHolder {
  explicit BufferHolder(std::size_t limit) : buffer(limit) {}
  BoundedStringBuf buffer;
};

}  // namespace reply_buffer_detail

// The download sink of a reply that is read as a whole (a bucket list, a
// bucket's configuration): an output stream that keeps a bounded amount, so
// that a server sending without end cannot take all memory.
class ReplyBuffer : private reply_buffer_detail::BufferHolder, public std::ostream {
 public:
  explicit ReplyBuffer(std::size_t limit = kMaxTreeReplyBytes)
      : BufferHolder(limit), std::ostream(&buffer) {}
  const std::string& Text() const { return buffer.Text(); }
  // More bytes came than the buffer keeps.
  bool Overflowed() const { return buffer.Overflowed(); }
  // Empty again, as before the first byte.
  void Clear() {
    buffer.Clear();
    clear();
  }
  // The text moved out.
  std::string Take() { return buffer.Take(); }
};

// Makes the result the internal error of a reply refused for `fault` (with
// the detail the check gave), and returns true; for kNone and kMalformed
// nothing changes and false is returned.
bool SetUnreadableReplyError(AWS_RESULT_DATA& result, ReplyFault fault,
                             const std::string& detail = std::string());
