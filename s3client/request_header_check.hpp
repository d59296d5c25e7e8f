#pragma once
#include <list>
#include <stdexcept>
#include <string>

// A CR or LF inside a header line would end it and start another header (or
// the body) of the request; libcurl sends the text as it is given, and cuts it
// at a NUL. Whatever a value comes from (a reply's header kept for a copy, a
// typed -meta entry, a setting), a request holding one is not sent.

// Raised inside AWS::Send for a header line that holds a CR, LF or NUL (and
// caught there: the request ends with the internal error of this text and
// nothing is sent).
class UnsendableHeaderError : public std::runtime_error {
 public:
  explicit UnsendableHeaderError(const std::string& text) : std::runtime_error(text) {}
};

// Throws UnsendableHeaderError for the first line ("Name: value" or "Name;")
// holding a CR, LF or NUL.
void RefuseUnsendableHeaders(const std::list<std::string>& lines);
