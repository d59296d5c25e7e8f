#pragma once
#include <sstream>
#include <string>

#include "s3client/transport_io.hpp"

// A transport object that keeps the reply body of an operation. The body is
// emptied at the start of every attempt, so that a request retried after a
// broken transfer never leaves the failed attempt's bytes before the reply.
class CReplyBodyIO : public AWS_IO {
 public:
  CReplyBodyIO() : AWS_IO(nullptr, &body_) {}

  void BeginRequest(uint32_t timeout_ms) override {
    body_.str(std::string());
    body_.clear();
    AWS_IO::BeginRequest(timeout_ms);
  }

  std::string Body() const { return body_.str(); }
  // The body moved out; the transport object can send again afterwards.
  std::string TakeBody() { return std::move(body_).str(); }

 private:
  std::ostringstream body_;
};
