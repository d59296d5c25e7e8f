#pragma once
#include <string>
#include <string_view>

#include "s3client/reply_limits.hpp"
#include "s3client/xml_tree.hpp"
#include "s3client/xml_tree_builder.hpp"

// What one pass of the strict parser over a reply found.
struct XmlPassResult {
  ReplyFault fault = ReplyFault::kNone;
  std::string detail;  // see CheckXmlReply
  // With the fields checked: why one of them does not read one way (the end
  // of a sentence, see CheckClosedField), or "".
  std::string field_fault;
  // What the document says it is, as far as the pass came: the local name
  // of its document element (or of the root its DOCTYPE names), "" when
  // the pass stopped before either; and whether that element is one of S3's
  // (in no namespace or in S3's, see IsS3Element).
  std::string root;
  bool root_of_s3 = true;
};

// Reads a reply once with a strict XML parser, without recursion: checks
// that it is one whole, namespace well-formed document within the bounds of
// a reply and, given a tree, builds the tree as it goes, as the options say.
// The tree stays empty unless the text is one whole document.
XmlPassResult ReadXmlDocument(std::string_view xml, XmlTree* tree, XmlReadOptions options);
