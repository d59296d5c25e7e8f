#pragma once
#include <string>
#include <string_view>

#include "s3client/reply_limits.hpp"

// Whether a name of a reply (of an element or attribute, or an instruction's
// target) asks for a namespace check: one with a colon. The default
// namespace declared as replies do ("xmlns" naming the S3 namespace) does
// not.
bool NeedsNamespaceCheck(const char* name);
bool NeedsNamespaceCheck(const char* name, const char* value);

// Reads a whole XML document (as the strict parser was given it) once more
// with namespaces: kNone when it is namespace well-formed, kUndeclaredPrefix
// (the detail naming the name, when it can) for a prefix no declaration
// binds, kMalformed for any other fault (a reserved prefix or namespace
// bound, a name of two colons).
ReplyFault CheckXmlNamespaces(std::string_view xml, std::string& detail);
