#pragma once
#include <cstddef>
#include <string_view>

// The parser gives the name of every element in a namespace joined to the
// namespace, and copies the namespace for every attribute in it: a
// namespace costs its length at each use, however short the text that uses
// it. A reply may therefore declare only namespaces of a bounded length, and
// the bound is checked before the parser reads the start tag that declares
// one: the parser binds every declaration of a tag and names its attributes
// before it tells any of them.

// Where the first start tag starts (its "<") that declares a namespace
// written in more than `most` bytes, or npos. Markup is walked as the parser
// reads it: comments, CDATA sections, processing instructions and end tags
// are passed over; the walk ends at a document type or at markup that is not
// well-formed, past which the parser reads nothing. The walk runs only
// where some "xmlns" in the text is followed by a value past the bound
// (found at the speed of a byte search), so that a reply that declares
// short namespaces costs next to nothing more.
std::size_t FindLongNamespaceDeclaration(std::string_view text, std::size_t most);
