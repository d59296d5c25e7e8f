#pragma once
#include <boost/property_tree/ptree.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "s3client/reply_limits.hpp"

// The parsed form of a reply that the XML readers walk. Elements are keyed by
// their local names, whether the reply writes them in the default namespace
// or with a prefix (see xml_namespaces.hpp); comments sit under
// "<xmlcomment>". An element's text is its data, as the service wrote it:
// white space and line ends kept, references decoded. Attributes, which no
// reader uses, are left out, except from the tree of a reply read to be
// shown as written (ParseXmlTreeWithAttributes): there they sit under
// "<xmlattr>" by their names as written, the namespaces an element declares
// among them ("xmlns", "xmlns:s3").
using XmlTree = boost::property_tree::ptree;

// False (with an empty tree) when the text is not one well-formed XML
// document of S3 in UTF-8 (a document type, an entity XML does not define,
// an undeclared namespace prefix, an element of another namespace, another
// encoding and anything but comments and processing instructions after the
// document element count as not) or is past the bounds of a reply
// (too large, too deep, too many nodes); the fault and its detail, when asked
// for, tell which (see CheckXmlReply).
bool ParseXmlTree(const std::string& xml, XmlTree& tree, ReplyFault* fault = nullptr,
                  std::string* detail = nullptr);

// The same, the attributes of every element kept (see above).
bool ParseXmlTreeWithAttributes(const std::string& xml, XmlTree& tree);

// The child at a dotted path, or null.
const XmlTree* XmlChild(const XmlTree& node, const std::string& path);

// The text of the child at a dotted path; "" when missing.
std::string XmlText(const XmlTree& node, const std::string& path);

// The document element of the reply (comments passed over), or null.
const XmlTree* XmlDocumentElement(const XmlTree& tree, std::string* name = nullptr);
XmlTree* XmlDocumentElement(XmlTree& tree, std::string* name = nullptr);

// The document element when it is the document of the given name (S3's, or
// the same under a local server's name for it: see document_root_names.hpp),
// else null.
const XmlTree* XmlRoot(const XmlTree& tree, const std::string& name);

// An XML Schema boolean: "true" or "1" is true, "false" or "0" false, blanks
// around allowed; anything else is none.
std::optional<bool> XmlBoolean(std::string_view text);

// True when the text is a decimal whole number as XML Schema writes one:
// digits with an optional sign, blanks around allowed.
bool IsXmlInteger(std::string_view text);

// Decimal numbers as the replies write them: leading white space skipped, an
// optional sign, digits up to the first other character, clamped to the type.
int64_t XmlInt64(const std::string& text);
int32_t XmlInt32(const std::string& text);

// The text without any double quote (ETags are written quoted).
std::string WithoutQuotes(std::string text);
