#pragma once
#include <string>

#include "s3client/reply_buffer.hpp"
#include "s3client/transport_io.hpp"

// A transport object that keeps the reply body of an operation, up to the
// bound of a reply that is read whole (a server sending without end cannot
// take all memory). The body is emptied at the start of every attempt, so
// that a request retried after a broken transfer never leaves the failed
// attempt's bytes before the reply.
class CReplyBodyIO : public AWS_IO {
 public:
  CReplyBodyIO() { SetReplySink(&body_); }

  const ReplyBuffer& Reply() const { return body_; }
  const std::string& Body() const { return body_.Text(); }
  // More bytes came than the body keeps.
  bool BodyOverflowed() const { return body_.Overflowed(); }
  // The body moved out; the transport object can send again afterwards.
  std::string TakeBody() { return body_.Take(); }

 private:
  ReplyBuffer body_;
};
