/*
 * Checks a request's headers before they are sent: each name must be an HTTP token and each value
 * may hold no control byte other than tab. The first header that fails becomes either a refusal
 * text or an UnsendableHeaderError. Names are checked before values, and maps and ready-made lines
 * are walked in their own order, so only the first fault found is reported.
 */
#include "s3client/request_header_check.hpp"

#include <cstdio>
#include <cstring>

#include "foundation/display_text.hpp"

namespace {

bool IsUnsendableValueByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Bytes from 0x80 up pass, so UTF-8 values go through, and a tab (0x09) passes, while CR, LF,
  // NUL and DEL (0x7f) do not.
  return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

std::string Refusal(const std::string& name, const std::string& what, const char* part) {
  return "The request's header " + DisplayText(name) + " holds " + what + " in its " + part +
         ": nothing was sent.";
}

}  // namespace

bool IsHeaderNameChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // Without the NUL test, strchr would match the string's own terminator and accept a NUL byte as
  // a name character.
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::size_t FirstUnsendableValueByte(const std::string& value) {
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (IsUnsendableValueByte(value[at])) return at;
  }
  return std::string::npos;
}

std::string HeaderByteName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  switch (c) {
    case '\r':
      return "a CR character";
    case '\n':
      return "an LF character";
    case '\0':
      return "a NUL character";
    // A blank can only be refused in a name, because values accept it.
    case ' ':
      return "a blank";
    default:
      break;
  }
  char text[40];
  if (byte < 0x20 || byte == 0x7f) {
    std::snprintf(text, sizeof text, "the control character U+%04X", byte);
  } else if (byte >= 0x80) {
    return "a non-ASCII character";
  } else {
    std::snprintf(text, sizeof text, "the character '%c'", c);
  }
  return text;
}

std::string UnsendableHeaderText(const std::string& name, const std::string& value) {
  if (name.empty()) return "The request has a header without a name: nothing was sent.";
  for (const char c : name) {
    if (!IsHeaderNameChar(c)) return Refusal(name, HeaderByteName(c), "name");
  }
  const std::size_t bad = FirstUnsendableValueByte(value);
  if (bad == std::string::npos) return std::string();
  return Refusal(name, HeaderByteName(value[bad]), "value");
}

std::string UnsendableHeadersText(const HeaderMap& headers) {
  for (const auto& [name, value] : headers) {
    std::string refusal = UnsendableHeaderText(name, value);
    if (!refusal.empty()) return refusal;
  }
  return std::string();
}

void RefuseUnsendableHeaders(const HeaderMap& headers) {
  const std::string refusal = UnsendableHeadersText(headers);
  if (!refusal.empty()) throw UnsendableHeaderError(refusal);
}

void RefuseUnsendableHeaders(const std::list<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(':');
    // A line without a colon is checked as a bare name with an empty value. Otherwise the name
    // ends at the first colon, so "Expect:" gives the name "Expect" and an empty value, and the
    // value keeps any blank after the colon.
    const std::string refusal =
        colon == std::string::npos
            ? UnsendableHeaderText(line, "")
            : UnsendableHeaderText(line.substr(0, colon), line.substr(colon + 1));
    if (!refusal.empty()) throw UnsendableHeaderError(refusal);
  }
}
