#pragma once
#include <string>
#include <string_view>

// Replies are read with namespaces: an element is known by its namespace and
// its local name, so that "s3:Contents", its prefix bound to the namespace of
// S3's documents, is the Contents of a reply written in the default
// namespace, and a Contents of another namespace is none.
//
// The parser gives a name as its namespace, kXmlNameSeparator, its local
// name and, when the reply writes it with a prefix, kXmlNameSeparator and
// the prefix; a name in no namespace (an attribute without a prefix, an
// element of a reply that declares no namespace) as it is. The separator is
// a character no text the parser reads can hold.
inline constexpr char kXmlNameSeparator = '\x01';

struct XmlName {
  std::string_view space;  // "" for no namespace
  std::string_view local;
  std::string_view prefix;  // "" when written without one
};

XmlName SplitXmlName(const char* name);

// The name as the reply writes it: "prefix:local", or "local".
std::string WrittenName(const XmlName& name);

// True for an element of one of S3's namespaces or of none. S3's namespace is
// "http://s3.amazonaws.com/doc/2006-03-01/", or as S3's documentation of old
// and Google Cloud Storage write it, "http://doc.s3.amazonaws.com/2006-03-01".
bool IsS3Element(const XmlName& name);

// The namespace a reply is written in: that of its document element when the
// element is written without a prefix (its default namespace), "" otherwise.
// Services write their replies in namespaces of their own (s3rver in
// "http://doc.s3.amazonaws.com/2006-03-01/"), and the SDKs read them by
// local name all the same.
std::string_view DocumentNamespace(const XmlName& root);

// True for an element the readers know by its local name: one of S3's
// namespaces or of none (IsS3Element), or one of the reply's own namespace
// (see DocumentNamespace). An element of any other namespace inside a reply
// (a prefix bound to it, a default namespace changed to it) is none of the
// reply's: its name only looks like one.
bool IsReadElement(const XmlName& name, std::string_view document_space);

// How a refusal names an element of another namespace:
// "q:Contents in the namespace 'urn:q'" (shown safely, a long namespace cut).
std::string ForeignElementText(const XmlName& name);
