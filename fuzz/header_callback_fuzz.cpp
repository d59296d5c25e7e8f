#include <string>
#include <string_view>

#include "fuzz/fuzz_targets.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/transport_io.hpp"

namespace {

bool HoldsControl(const std::string& text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

// Reply header lines as the HTTP library hands them over (each with its line
// end), then the rest of the input as the body of the reply. A line the
// callback cannot take stops the transfer (it takes no byte and says why);
// no header kept holds a CR, LF or NUL, which a request built from it would
// carry; the body of an error reply is kept only up to its bound.
int FuzzHeaderCallback(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  AWS_IO io;
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && text[end] != '\n') ++end;
    if (end < size) ++end;
    const std::string line(text + start, end - start);
    start = end;
    const size_t taken = io.HeaderCB(line.data(), 1, line.size());
    if (taken == 0) {
      FuzzCheck(!io.HeaderFault().empty() && io.response_headers.empty());
      break;
    }
    FuzzCheck(taken == line.size() && io.HeaderFault().empty());
    for (const auto& [name, value] : io.response_headers) {
      FuzzCheck(!HoldsControl(name) && !HoldsControl(value));
    }
    if (line == "\r\n" || line == "\n") break;
  }
  const size_t body = size - start;
  for (int round = 0; round < 3; ++round) {
    FuzzCheck(io.WriteDataCB(text + start, 1, body) == body);
  }
  FuzzCheck(io.response_body.str().size() <= kMaxErrorReplyBytes);
  return 0;
}
