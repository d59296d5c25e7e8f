#pragma once
#include <cstddef>
#include <list>
#include <stdexcept>
#include <string>

#include "s3client/header_map.hpp"

// libcurl sends a header line as it is given: a CR or LF inside it would end
// the line and start another header (or the body), a NUL cuts it, and any
// other control character or a name that is no HTTP token makes a request the
// service or a proxy reads otherwise than it was signed. Whatever a header
// comes from (a reply's header kept for a copy, a typed -meta entry, a
// setting), a request holding such a name or value is not sent. A value may
// hold tabs and bytes of non-ASCII UTF-8 characters.

// Raised inside AWS::Send for a header that cannot be sent (and caught there:
// the request ends with the internal error of this text and nothing is sent).
class UnsendableHeaderError : public std::runtime_error {
 public:
  explicit UnsendableHeaderError(const std::string& text) : std::runtime_error(text) {}
};

// True for the characters of an HTTP token (RFC 9110's tchar), the form of a
// header name.
bool IsHeaderNameChar(char c);

// The position of the first byte a header value may not hold (a control
// character other than tab, or DEL), or npos.
std::size_t FirstUnsendableValueByte(const std::string& value);

// How a refusal names the byte: "a CR character", "an LF character", "a NUL
// character", "a blank", "the control character U+001B", "the character '('".
std::string HeaderByteName(char c);

// Why the header cannot be sent ("The request's header NAME holds ... in its
// value: nothing was sent."), or "" when it can.
std::string UnsendableHeaderText(const std::string& name, const std::string& value);

// The refusal of the first header of the map that cannot be sent, or "".
std::string UnsendableHeadersText(const HeaderMap& headers);

// Throws UnsendableHeaderError for the first header of the map, or the first
// line ("Name: value", the name ending at the first ":"), that cannot be sent.
void RefuseUnsendableHeaders(const HeaderMap& headers);
void RefuseUnsendableHeaders(const std::list<std::string>& lines);
