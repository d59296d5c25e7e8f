/*
 * Stores reply bytes up to a fixed limit while letting the transfer run to its end, and turns a
 * refused reply's fault into an internal error.
 */
#include "s3client/reply_buffer.hpp"

#include <algorithm>

namespace reply_buffer_detail {

BoundedStringBuf::int_type BoundedStringBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  xsputn(&byte, 1);
  return c;
}

std::streamsize BoundedStringBuf::xsputn(const char* data, std::streamsize n) {
  const std::size_t wanted = static_cast<std::size_t>(n);
  // Room is zero once the text has reached the limit; with limit 10, 8 bytes kept and 5 written, 2
  // are kept and overflowed is set.
  const std::size_t room = limit_ > text_.size() ? limit_ - text_.size() : 0;
  if (wanted > room) overflowed_ = true;
  text_.append(data, std::min(wanted, room));
  // Every byte counts as taken: the transfer goes on to its end.
  return n;
}

}  // namespace reply_buffer_detail

bool SetUnreadableReplyError(AWS_RESULT_DATA& result, ReplyFault fault, const std::string& detail) {
  const std::string refused = ReplyFaultText(fault, detail);
  if (refused.empty()) return false;
  result.SetUnreadableReply("The reply could not be read: " + refused + ".");
  return true;
}
