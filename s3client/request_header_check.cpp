#include "s3client/request_header_check.hpp"

#include <string_view>

#include "foundation/display_text.hpp"

namespace {

const char* ControlName(char c) {
  return c == '\r' ? "a CR" : c == '\n' ? "an LF" : "a NUL";
}

}  // namespace

void RefuseUnsendableHeaders(const std::list<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::size_t control = line.find_first_of(std::string_view("\r\n\0", 3));
    if (control == std::string::npos) continue;
    const std::size_t end = line.find_first_of(":;");
    const char* part = end == std::string::npos || control < end ? "name" : "value";
    throw UnsendableHeaderError("The request's header " + DisplayText(line.substr(0, end)) +
                                " holds " + ControlName(line[control]) + " character in its " +
                                part + ": nothing was sent.");
  }
}
